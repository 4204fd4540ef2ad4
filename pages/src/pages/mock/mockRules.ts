// Records, limits and request bodies of the mock interview page.
import { isRecord, numberOr, readRecords, textOr, timeOr, type StoredReader } from "../../components/storedRecords";

export const MOCK_SESSIONS_KEY = "career:mock_interviews";
export const REPORTS_KEY = "career:reports";
export const KEEP_RECORDS = 30;

export const ROUND_TYPES = [
  { id: "hr", label: "HR Screening", description: "Career motivation, culture alignment, compensation & role expectations" },
  { id: "behavioral", label: "Behavioral (STAR)", description: "Leadership, conflict resolution, ownership & past execution" },
  { id: "technical", label: "Technical Deep-Dive", description: "Core stack architecture, debugging, APIs & domain expertise" },
  { id: "coding", label: "Coding & Algorithms", description: "Problem solving, data structures, complexity & edge cases" },
  {
    id: "system_design",
    label: "System Design",
    description: "Distributed systems, scalability, databases, caching & trade-offs",
  },
  {
    id: "managerial",
    label: "Managerial & Leadership",
    description: "Cross-functional delivery, mentorship, strategy & prioritization",
  },
  {
    id: "project",
    label: "Project Discussion",
    description: "Deep-dive into your resume projects, architecture choices & impact",
  },
] as const;

export const EXPERIENCE_LEVELS = [
  { value: "entry", label: "Entry / Junior (0–2 yrs)" },
  { value: "mid", label: "Mid-Level (2–5 yrs)" },
  { value: "senior", label: "Senior (5–8+ yrs)" },
  { value: "lead", label: "Staff / Lead / Principal" },
] as const;

export const QUESTION_COUNTS = [3, 5, 8, 10] as const;

export interface MockTurn {
  speaker: "interviewer" | "candidate";
  text: string;
  timestampMs: number;
  questionCategory?: string;
  quickFeedback?: string;
  durationMs?: number;
  responseLatencyMs?: number;
}

export interface MockSession {
  id: string;
  role: string;
  company: string;
  experienceLevel: string;
  interviewType: string;
  startedAtMs: number;
  elapsedSeconds: number;
  completed: boolean;
  reportId?: string;
  turns: MockTurn[];
}

export interface TurnReply {
  interviewerResponse?: string;
  questionCategory?: string;
  coachingHint?: string;
  quickFeedbackOnLastAnswer?: string;
  isInterviewComplete?: boolean;
}

/** The set-up form. `jobId` is "" for a custom role. */
export interface MockForm {
  jobId: string;
  experienceLevel: string;
  role: string;
  company: string;
  interviewType: string;
  count: number;
}

export const DEFAULT_FORM: MockForm = {
  jobId: "",
  experienceLevel: "senior",
  role: "Senior Software Engineer",
  company: "",
  interviewType: "technical",
  count: 5,
};

/** What every request of one conversation repeats. */
export interface Conversation {
  role: string;
  company: string;
  experienceLevel: string;
  interviewType: string;
  resumeText: string;
  jobDescription: string;
  targetQuestionCount: number;
}

export const roundLabel = (id: string) => ROUND_TYPES.find((r) => r.id === id)?.label ?? id;

/** The history line's round: the id with its first "_" shown as a space. */
export const historyRound = (id: string) => id.replace("_", " ");

/** Seconds as minutes:seconds, the seconds always two digits. */
export function elapsedText(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds));
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, "0")}`;
}

const historyDate = new Intl.DateTimeFormat(undefined, { dateStyle: "medium" });

export const historyLine = (s: MockSession) =>
  `${historyDate.format(new Date(s.startedAtMs))} · ${s.turns.length} turns · ${elapsedText(s.elapsedSeconds)}`;

/**
 * How long the candidate took to start answering and how long the answer took. Without any typing
 * or dictation (a pasted answer) only a floor latency from the question is known.
 */
export function candidateTiming(
  now: number,
  lastInterviewerMs: number,
  firstInputMs: number | null,
): { responseLatencyMs: number; durationMs?: number } {
  if (firstInputMs === null) return { responseLatencyMs: Math.max(500, now - lastInterviewerMs) };
  return {
    responseLatencyMs: Math.max(200, firstInputMs - lastInterviewerMs),
    durationMs: Math.max(1500, now - firstInputMs),
  };
}

/** Drops members that are blank texts so the service sees them as absent. */
function withoutBlanks<T extends Record<string, unknown>>(body: T): Partial<T> {
  return Object.fromEntries(
    Object.entries(body).filter(([, v]) => v !== undefined && !(typeof v === "string" && v.trim() === "")),
  ) as Partial<T>;
}

const roleOf = (c: Conversation) => c.role.trim() || "Software Engineer";

export function turnRequest(c: Conversation, history: MockTurn[], candidateMessage?: string) {
  return {
    ...withoutBlanks({
      role: roleOf(c),
      company: c.company.trim(),
      experienceLevel: c.experienceLevel,
      interviewType: c.interviewType,
      resumeText: c.resumeText,
      jobDescription: c.jobDescription,
    }),
    history: history.map(({ speaker, text, timestampMs, responseLatencyMs }) => ({
      speaker,
      text,
      timestampMs,
      responseLatencyMs,
    })),
    ...(candidateMessage === undefined ? {} : { candidateMessage }),
    targetQuestionCount: c.targetQuestionCount,
  };
}

export function reportRequest(session: MockSession, c: Conversation) {
  return {
    ...withoutBlanks({ role: session.role, company: session.company.trim(), interviewType: session.interviewType }),
    turns: session.turns,
    ...withoutBlanks({ resumeText: c.resumeText, jobDescription: c.jobDescription }),
  };
}

/** The interviewer's turn built from a reply. */
export const interviewerTurn = (reply: TurnReply, now: number, withFeedback: boolean): MockTurn => ({
  speaker: "interviewer",
  text: reply.interviewerResponse ?? "",
  timestampMs: now,
  questionCategory: reply.questionCategory,
  ...(withFeedback ? { quickFeedback: reply.quickFeedbackOnLastAnswer } : {}),
});

function readTurn(value: unknown): MockTurn | null {
  if (!isRecord(value) || (value.speaker !== "interviewer" && value.speaker !== "candidate")) return null;
  if (typeof value.text !== "string") return null;
  return {
    speaker: value.speaker,
    text: value.text,
    timestampMs: timeOr(value.timestampMs, 0),
    questionCategory: textOr(value.questionCategory, undefined),
    quickFeedback: textOr(value.quickFeedback, undefined),
    durationMs: numberOr(value.durationMs, undefined),
    responseLatencyMs: numberOr(value.responseLatencyMs, undefined),
  };
}

/** The stored mock sessions; a session without an id, or a turn without speaker and text, is left out. */
export const readMockSessions: StoredReader<MockSession[]> = (stored) =>
  readRecords(stored, (value, skip) => {
    if (!isRecord(value) || typeof value.id !== "string") return null;
    if (value.turns !== undefined && !Array.isArray(value.turns)) skip();
    const turns = readRecords(Array.isArray(value.turns) ? value.turns : [], readTurn);
    for (let i = 0; i < turns.skipped; i += 1) skip();
    return {
      id: value.id,
      role: textOr(value.role, ""),
      company: textOr(value.company, ""),
      experienceLevel: textOr(value.experienceLevel, ""),
      interviewType: textOr(value.interviewType, ""),
      startedAtMs: timeOr(value.startedAtMs, 0),
      elapsedSeconds: numberOr(value.elapsedSeconds, 0),
      completed: value.completed === true,
      ...(typeof value.reportId === "string" ? { reportId: value.reportId } : {}),
      turns: turns.value,
    };
  });

/** Puts the record first, drops an older one with the same id and keeps the newest 30. */
export function putFirst<T extends { id: string }>(list: T[] | null, record: T): T[] {
  return [record, ...(list ?? []).filter((r) => r.id !== record.id)].slice(0, KEEP_RECORDS);
}
