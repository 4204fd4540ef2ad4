// Practice sessions: questions generated for a saved job, answered by typing or recording, scored.
import { invoke } from "./client";

/** One element of `list_practice`, newest first. */
export interface PracticeSummary {
  id: string;
  jobId: string | null;
  title: string;
  focus: string;
  difficulty: string;
  createdAtMs: number;
  itemCount: number;
  answeredCount: number;
  averageScore: number | null;
}

/** The service's feedback on one answer, stored as it came; only these members are read. */
export interface PracticeFeedback {
  score?: number;
  summary?: string;
  strengths?: string[];
  improvements?: string[];
  modelAnswer?: string;
  talkingPoints?: string[];
  evidenceUsed?: string[];
  followUpQuestion?: string;
  [member: string]: unknown;
}

export interface PracticeItem {
  id: string;
  sessionId: string;
  position: number;
  question: string;
  category: string;
  focus?: string;
  answer: string | null;
  feedback: PracticeFeedback | null;
  score: number | null;
  /** Only on the item a recording just answered: the spoken answer was cut to the limit. */
  answerCut?: boolean;
}

export interface NewPractice {
  jobId: string;
  focus: string;
  difficulty: string;
  count: number;
}

export const listPractice = () => invoke<PracticeSummary[]>("list_practice");
export const createPractice = (request: NewPractice) =>
  invoke<{ sessionId: string; items: PracticeItem[] }>("create_practice", { ...request });
export const getPractice = (sessionId: string) => invoke<PracticeItem[]>("get_practice", { sessionId });
export const deletePractice = (sessionId: string) => invoke<null>("delete_practice", { sessionId });
export const saveAnswer = (itemId: string, answer: string) =>
  invoke<PracticeItem>("save_practice_answer", { itemId, answer });
export const startRecording = (itemId: string) => invoke<null>("practice_record_start", { itemId });
export const stopRecording = () => invoke<PracticeItem>("practice_record_stop");
export const requestFeedback = (itemId: string) => invoke<PracticeItem>("practice_feedback", { itemId });
