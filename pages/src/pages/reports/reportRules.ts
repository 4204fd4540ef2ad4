// Performance reports: the record kept in the career store, its texts and its Markdown export.
import { listOf as list } from "../../components/replyLists";
import { isRecord, numberOr, readRecords, textOr, timeOr, type StoredReader } from "../../components/storedRecords";
import { kilobytes } from "../resume/resumeRules";

export interface CategoryScore {
  category: string;
  score: number;
  rationale: string;
  evidenceQuote?: string;
}

export interface SpeechMetrics {
  totalWords?: number;
  fillerWordCount?: number;
  fillerRatePer100Words?: number;
  estimatedWordsPerMinute?: number;
  averageResponseLatencyMs?: number;
  measurementNote?: string;
}

export interface PerformanceReport {
  id: string;
  sessionId: string;
  role: string;
  company: string;
  interviewType: string;
  createdAtMs: number;
  overallScore: number;
  overallAssessment: string;
  disclaimer?: string;
  categoryScores?: CategoryScore[];
  strongestAnswers?: { question: string; whyStrong: string }[];
  weakestAnswers?: { question: string; gapIdentified: string; suggestedImprovedAnswer: string }[];
  improvementRoadmap?: { step: string; timeframe: string; action: string }[];
  speechMetrics?: SpeechMetrics | null;
  [member: string]: unknown;
}

/** The stored report: the evaluation as it came, with the interview it belongs to. */
export function buildReport(
  reply: Record<string, unknown>,
  session: { id: string; role: string; company: string; interviewType: string },
  now: number,
): PerformanceReport {
  return {
    ...(reply as Partial<PerformanceReport>),
    id: `rep-${now}`,
    sessionId: session.id,
    role: session.role,
    company: session.company,
    interviewType: session.interviewType,
    createdAtMs: now,
  } as PerformanceReport;
}

/** A score or count as stored: a number or a text, else empty. */
const figure = (value: unknown): number => (typeof value === "string" ? value : numberOr(value, "")) as number;

/** The stored reports; one without an id, or an entry of its lists that isn't a record, is left out. */
export const readReports: StoredReader<PerformanceReport[]> = (stored) =>
  readRecords(stored, (value, skip) => {
    if (!isRecord(value) || typeof value.id !== "string") return null;
    const entries = <T>(list: unknown): T[] | undefined => {
      if (list === undefined || list === null) return undefined;
      const read = readRecords(list, (entry) => (isRecord(entry) ? (entry as T) : null));
      for (let i = 0; i < read.skipped; i += 1) skip();
      return read.value;
    };
    return {
      ...value,
      id: value.id,
      sessionId: textOr(value.sessionId, ""),
      role: textOr(value.role, ""),
      company: textOr(value.company, ""),
      interviewType: textOr(value.interviewType, ""),
      createdAtMs: timeOr(value.createdAtMs, 0),
      overallScore: figure(value.overallScore),
      overallAssessment: textOr(value.overallAssessment, ""),
      disclaimer: textOr(value.disclaimer, undefined),
      speechMetrics: isRecord(value.speechMetrics) ? (value.speechMetrics as SpeechMetrics) : null,
      categoryScores: entries<CategoryScore>(value.categoryScores),
      strongestAnswers: entries<NonNullable<PerformanceReport["strongestAnswers"]>[number]>(value.strongestAnswers),
      weakestAnswers: entries<NonNullable<PerformanceReport["weakestAnswers"]>[number]>(value.weakestAnswers),
      improvementRoadmap: entries<NonNullable<PerformanceReport["improvementRoadmap"]>[number]>(value.improvementRoadmap),
    };
  });

const dateTime = new Intl.DateTimeFormat(undefined, { dateStyle: "medium", timeStyle: "short" });
const dateOnly = new Intl.DateTimeFormat(undefined, { dateStyle: "medium" });

export const reportDateTime = (r: PerformanceReport) => dateTime.format(new Date(r.createdAtMs));
export const reportListLine = (r: PerformanceReport) =>
  `${dateOnly.format(new Date(r.createdAtMs))} · ${r.interviewType}`;

export const roleLine = (r: { role: string; company?: string }) => (r.company ? `${r.role} · ${r.company}` : r.role);

export const paceText = (m: SpeechMetrics) =>
  m.estimatedWordsPerMinute ? `${m.estimatedWordsPerMinute} WPM` : "Text mode";

export const latencyText = (m: SpeechMetrics) =>
  typeof m.averageResponseLatencyMs === "number" ? `${(m.averageResponseLatencyMs / 1000).toFixed(1)}s` : "N/A";

export const reportFileName = (r: PerformanceReport) => `orvane-performance-report-${r.id}.md`;
export const savedReportNotice = (bytes: number) => `Saved report (${kilobytes(bytes)} KB)`;

/** The report as a Markdown document. */
export function reportMarkdown(r: PerformanceReport): string {
  const lines = [
    `# Orvane Interview Performance Report — ${r.role}${r.company ? ` (${r.company})` : ""}`,
    `Date: ${reportDateTime(r)}`,
    `Interview Type: ${r.interviewType}`,
    `Overall Score: ${r.overallScore}/10`,
    "",
    "## Executive Assessment",
    r.overallAssessment ?? "",
    "",
    "## Category Rubric Scores",
    ...list(r.categoryScores).map(
      (c) =>
        `- **${c.category}: ${c.score}/10** — ${c.rationale}${c.evidenceQuote ? ` ("${c.evidenceQuote}")` : ""}`,
    ),
    "",
    "## Strongest Answers",
    ...list(r.strongestAnswers).flatMap((a) => [`- **Q:** ${a.question}`, `  - **Why strong:** ${a.whyStrong}`]),
    "",
    "## Areas for Improvement & Suggested Answers",
    ...list(r.weakestAnswers).flatMap((a) => [
      `- **Q:** ${a.question}`,
      `  - **Gap:** ${a.gapIdentified}`,
      `  - **Suggested Improved Answer:** ${a.suggestedImprovedAnswer}`,
    ]),
    "",
    "## Personalized Improvement Roadmap",
    ...list(r.improvementRoadmap).map((s) => `- **${s.step} (${s.timeframe}):** ${s.action}`),
    "",
    "---",
    r.disclaimer ?? "",
  ];
  return lines.join("\n");
}
