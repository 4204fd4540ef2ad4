// The question-detection corpus under tests/question-corpus and how detection is scored on it.
// Shared by the corpus tests and the detection benchmark, so both count the same way.
import { classifyUtterance } from "../copilot/classify";
import { isCardWorthy } from "../copilot/questionWatcher";
import heldOutJson from "../../../tests/question-corpus/held-out.json";
import sessionsJson from "../../../tests/question-corpus/sessions.json";
import utterancesJson from "../../../tests/question-corpus/utterances.json";

export type InterviewStyle = "technical" | "behavioural" | "system-design" | "screening" | "case";

export interface CorpusUtterance {
  text: string;
  /** Whether the interviewer is asking something the candidate should answer. */
  question: boolean;
  style: InterviewStyle;
  /** The form of the utterance, e.g. "filler" or "instruction". */
  category: string;
}

export interface SessionSegment {
  startMs: number;
  endMs: number;
  source: "systemAudio" | "microphone";
  text: string;
  /** The id of the question this segment is part of; absent for everything else. */
  question?: string;
}

export interface CorpusSession {
  name: string;
  style: InterviewStyle;
  segments: SessionSegment[];
}

/** Written before the detector was tuned, and measured throughout. */
export const utterances = utterancesJson as CorpusUtterance[];
/** Written after tuning, so its first figures said how the rules do on speech they were not shaped by. */
export const heldOut = heldOutJson as CorpusUtterance[];
export const sessions = sessionsJson as CorpusSession[];

/** Whether the detector would offer a card for this utterance heard on its own. */
export const detectsQuestion = (text: string) => isCardWorthy(classifyUtterance(text, "systemAudio", null));

export interface Score {
  truePositives: number;
  falsePositives: number;
  falseNegatives: number;
  precision: number;
  recall: number;
  f1: number;
}

export interface Scored {
  overall: Score;
  byStyle: Map<string, Score>;
  misses: CorpusUtterance[];
  falseAlarms: CorpusUtterance[];
}

function scoreOf(truePositives: number, falsePositives: number, falseNegatives: number): Score {
  // No cards at all is a precision of 1: nothing shown was wrong.
  const precision = truePositives + falsePositives === 0 ? 1 : truePositives / (truePositives + falsePositives);
  const recall = truePositives + falseNegatives === 0 ? 1 : truePositives / (truePositives + falseNegatives);
  const f1 = precision + recall === 0 ? 0 : (2 * precision * recall) / (precision + recall);
  return { truePositives, falsePositives, falseNegatives, precision, recall, f1 };
}

function tally(items: CorpusUtterance[], detected: boolean[]): Score {
  let tp = 0;
  let fp = 0;
  let fn = 0;
  items.forEach((u, i) => {
    if (detected[i] && u.question) tp++;
    else if (detected[i]) fp++;
    else if (u.question) fn++;
  });
  return scoreOf(tp, fp, fn);
}

export function scoreDetection(items: CorpusUtterance[], detect: (text: string) => boolean = detectsQuestion): Scored {
  const detected = items.map((u) => detect(u.text));
  const byStyle = new Map<string, Score>();
  for (const style of [...new Set(items.map((u) => u.style))].sort()) {
    const picked = items.map((u, i) => [u, detected[i]] as const).filter(([u]) => u.style === style);
    byStyle.set(
      style,
      tally(
        picked.map(([u]) => u),
        picked.map(([, d]) => d),
      ),
    );
  }
  return {
    overall: tally(items, detected),
    byStyle,
    misses: items.filter((u, i) => u.question && !detected[i]),
    falseAlarms: items.filter((u, i) => !u.question && detected[i]),
  };
}
