// Texts and rules of the practice page that depend only on records.
import type { Job } from "../../bridge";
import type { PracticeItem, PracticeSummary } from "../../bridge/practice";

export const MAX_ANSWER_CHARS = 8000;
/** Shown under a recorded answer that was cut to fit the limit. */
export const ANSWER_CUT_NOTE = "Your answer was longer than 8,000 characters; the end was cut.";

export const FOCUS_CHOICES = [
  { value: "mixed", label: "Mixed" },
  { value: "behavioral", label: "Behavioural" },
  { value: "technical", label: "Technical" },
  { value: "situational", label: "Situational" },
] as const;

export const DIFFICULTY_CHOICES = [
  { value: "easy", label: "Easy" },
  { value: "medium", label: "Medium" },
  { value: "hard", label: "Hard" },
] as const;

export type ScoreTone = "good" | "fair" | "poor";

/** 8 or more is good, 5 or more fair, anything lower poor. */
export const scoreTone = (score: number): ScoreTone => (score >= 8 ? "good" : score >= 5 ? "fair" : "poor");

/** "How many" keeps a whole number from 1 to 10; what isn't a number falls back to the default. */
export function clampQuestionCount(raw: string | number): number {
  const n = typeof raw === "number" ? raw : Number.parseInt(raw, 10);
  if (!Number.isFinite(n)) return 5;
  return Math.min(10, Math.max(1, Math.trunc(n)));
}

export const practiceJobLabel = (job: Job) => (job.company ? `${job.title} at ${job.company}` : job.title);

const createdFormat = new Intl.DateTimeFormat(undefined, { dateStyle: "medium", timeStyle: "short" });

export const practiceLine = (s: PracticeSummary) =>
  `${createdFormat.format(new Date(s.createdAtMs))} · ${s.focus} · ${s.difficulty} · ${s.answeredCount}/${s.itemCount} answered`;

export const averageText = (average: number) => average.toFixed(1);

/** The question button's tooltip. */
export function itemTooltip(item: PracticeItem): string {
  if (item.score !== null && item.score !== undefined) return `Score ${item.score}`;
  return item.answer ? "Answered" : "Not answered";
}

/** Whether the answer box holds something other than the saved answer (both trimmed). */
export const answerChanged = (box: string, item: PracticeItem) => box.trim() !== (item.answer ?? "").trim();

/**
 * "Get feedback" needs a saved answer that the box still shows, and nothing running. The reason is
 * the tooltip while unsaved edits hold it back.
 */
export function feedbackState(box: string, item: PracticeItem, busy: boolean): { enabled: boolean; reason?: string } {
  if (answerChanged(box, item)) return { enabled: false, reason: "Save your answer first" };
  if (busy || !item.answer?.trim()) return { enabled: false };
  return { enabled: true };
}

/** Replaces the item with the same id. */
export const replaceItem = (items: PracticeItem[], next: PracticeItem) =>
  items.map((item) => (item.id === next.id ? next : item));
