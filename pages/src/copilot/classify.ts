// What a stretch of interviewer speech is: a question worth a card, or talk around one.
// Pure functions; the question watcher and the answers store call them on the page's thread.
import {
  endsAsFinishedQuestion,
  isShortFollowUp,
  questionClauseOf,
  withoutLeadingFillers,
  type QuestionClause,
} from "./questionClause";
import {
  ANSWER_LIKE_START,
  BEHAVIORAL,
  CLARIFICATION,
  FOLLOW_UP,
  GREETING,
  IMPERATIVE_OPENER,
  INSTRUCTION,
  INSTRUCTION_MORE,
  INTRODUCTION,
  SELF_INTRODUCTION_REQUEST,
  TECHNICAL,
  TRAILING_CONNECTIVE,
} from "./speechPatterns";

export type UtteranceKind =
  | "INTERVIEW_QUESTION"
  | "FOLLOW_UP_QUESTION"
  | "TECHNICAL_QUESTION"
  | "BEHAVIORAL_QUESTION"
  | "CLARIFICATION"
  | "INSTRUCTION"
  | "INTRODUCTION"
  | "GENERAL_CONVERSATION"
  | "CANDIDATE_SPEECH"
  | "INCOMPLETE_SPEECH"
  | "UNKNOWN";

export interface Classification {
  kind: UtteranceKind;
  /** Empty unless a question was found. */
  question: string;
  confidence: number;
}

export const KIND_LABELS: Record<UtteranceKind, string> = {
  INTERVIEW_QUESTION: "Question",
  FOLLOW_UP_QUESTION: "Follow-up",
  TECHNICAL_QUESTION: "Technical",
  BEHAVIORAL_QUESTION: "Behavioral",
  CLARIFICATION: "Clarification",
  INSTRUCTION: "Instruction",
  INTRODUCTION: "Introduction",
  GENERAL_CONVERSATION: "Conversation",
  CANDIDATE_SPEECH: "You",
  INCOMPLETE_SPEECH: "Incomplete",
  UNKNOWN: "Unknown",
};

const QUESTION_KINDS = new Set<UtteranceKind>([
  "INTERVIEW_QUESTION",
  "FOLLOW_UP_QUESTION",
  "TECHNICAL_QUESTION",
  "BEHAVIORAL_QUESTION",
  "CLARIFICATION",
]);

export const isQuestionKind = (kind: UtteranceKind) => QUESTION_KINDS.has(kind);

/** A sentence joined in front of a question only up to this many words. */
const MAX_LEAD_IN_WORDS = 25;

const ENDS_SENTENCE = /[.?!]\s*$/;
const ENDS_QUESTION_MARK = /\?\s*$/;
const ENDS_MID_SENTENCE = /[,;:\-…]\s*$/;
const TRAILING_PUNCTUATION_RUN = /[,;:\-…]+$/;
const ENDS_ELLIPSIS = /\.\.\.\s*$/;
const YOU_OR_YOUR = /\b(you|your)\b/i;

export function wordCount(text: string): number {
  return text.split(/\s+/).filter((w) => w !== "").length;
}

/** White space collapsed, trimmed, split after ".", "?" or "!" followed by white space. */
export function sentencesOf(text: string): string[] {
  return text
    .replace(/\s+/g, " ")
    .trim()
    .split(/(?<=[.?!])\s+/)
    .map((s) => s.trim())
    .filter((s) => s !== "");
}

const result = (kind: UtteranceKind, confidence: number, question = ""): Classification => ({
  kind,
  question,
  confidence,
});

/** A sentence with the question found in it, if any. */
interface Examined {
  sentence: string;
  question: QuestionClause | null;
}

function endsOnConnective(last: string): boolean {
  return !ENDS_SENTENCE.test(last) && TRAILING_CONNECTIVE.test(last.trimEnd().replace(TRAILING_PUNCTUATION_RUN, ""));
}

function stopsMidSentence({ sentence, question }: Examined): boolean {
  if (ENDS_MID_SENTENCE.test(sentence) || ENDS_ELLIPSIS.test(sentence)) return true;
  return endsOnConnective(sentence) && !(question !== null && endsAsFinishedQuestion(question.clause));
}

const isIntroduction = (text: string) => INTRODUCTION.test(text) || GREETING.test(withoutLeadingFillers(text));
const isInstruction = (text: string) =>
  [text, withoutLeadingFillers(text)].some((t) => INSTRUCTION.test(t) || INSTRUCTION_MORE.test(t));

/** The part of a question sentence that the introduction and instruction patterns judge. */
const spokenPart = ({ sentence, question }: Examined) => (question && question.context !== "" ? question.clause : sentence);

function questionIn(sentence: string): QuestionClause | null {
  if (wordCount(sentence) < 3) return null;
  if (CLARIFICATION.test(sentence) || CLARIFICATION.test(withoutLeadingFillers(sentence))) {
    return { clause: sentence, context: "" };
  }
  const found = questionClauseOf(sentence);
  if (ENDS_QUESTION_MARK.test(sentence)) {
    const question = found ?? { clause: sentence, context: "" };
    const part = question.context !== "" ? question.clause : sentence;
    return isIntroduction(part) && !SELF_INTRODUCTION_REQUEST.test(sentence) ? null : question;
  }
  return found;
}

/** The question's text: with the context said just before it, unless that is long or a greeting. */
function questionText(examined: Examined[], k: number): string {
  const { sentence, question } = examined[k];
  const rest = examined.slice(k + 1).map((e) => e.sentence);
  if (question && question.context !== "") {
    const leadIn = wordCount(question.context) <= MAX_LEAD_IN_WORDS && !isIntroduction(question.context);
    return [leadIn ? sentence : question.clause, ...rest].join(" ").trim();
  }
  const before = k > 0 ? examined[k - 1].sentence : null;
  const withBefore = before !== null && wordCount(before) <= MAX_LEAD_IN_WORDS && !INTRODUCTION.test(before);
  return [...(withBefore ? [before] : []), sentence, ...rest].join(" ").trim();
}

// Sums of tenths drift (0.62 + 0.15 + 0.05 is 0.8200000000000001); a card shows whole percents.
const roundConfidence = (value: number) => Math.round(value * 1000) / 1000;

function shortFollowUp(text: string, previousQuestion?: string | null): Classification {
  const kind: UtteranceKind = previousQuestion ? "FOLLOW_UP_QUESTION" : "INTERVIEW_QUESTION";
  return result(kind, text.includes("?") ? 0.82 : 0.62, text);
}

/**
 * What a stretch of speech is. With speechEnded the speaker has been quiet long enough that speech
 * stopping on a connective ("…for", "…is") is taken as said in full rather than waited on.
 */
export function classifyUtterance(
  text: string,
  source: string,
  previousQuestion?: string | null,
  speechEnded = false,
): Classification {
  if (source === "microphone") return result("CANDIDATE_SPEECH", 1);
  const t = text.replace(/\s+/g, " ").trim().replace(/’/g, "'");
  if (isShortFollowUp(t)) return shortFollowUp(t, previousQuestion);
  if (wordCount(t) < 3) return result("INCOMPLETE_SPEECH", 0.9);

  const examined: Examined[] = sentencesOf(t).map((sentence) => ({ sentence, question: questionIn(sentence) }));
  if (!speechEnded && stopsMidSentence(examined[examined.length - 1])) return result("INCOMPLETE_SPEECH", 0.9);

  const asked = examined.filter((e) => e.question !== null);
  if (asked.length === 0) {
    if (examined.every((e) => isIntroduction(e.sentence))) return result("INTRODUCTION", 0.9);
    if (isInstruction(examined[0].sentence)) return result("INSTRUCTION", 0.9);
    if (ANSWER_LIKE_START.test(examined[0].sentence)) return result("CANDIDATE_SPEECH", 0.6);
    return result("GENERAL_CONVERSATION", 0.8);
  }
  if (asked.every((e) => isIntroduction(spokenPart(e))) && !asked.some((e) => SELF_INTRODUCTION_REQUEST.test(e.sentence))) {
    return result("INTRODUCTION", 0.9);
  }
  if (asked.every((e) => isInstruction(spokenPart(e)))) return result("INSTRUCTION", 0.9);

  const question = questionText(examined, examined.indexOf(asked[0]));
  const first = asked[0].question!.clause;
  const joined = asked.map((e) => e.question!.clause).join(" ");
  let kind: UtteranceKind;
  if (CLARIFICATION.test(withoutLeadingFillers(first))) kind = "CLARIFICATION";
  else if (BEHAVIORAL.test(joined)) kind = "BEHAVIORAL_QUESTION";
  else if (TECHNICAL.test(joined)) kind = "TECHNICAL_QUESTION";
  else if (previousQuestion && FOLLOW_UP.test(first)) kind = "FOLLOW_UP_QUESTION";
  else kind = "INTERVIEW_QUESTION";

  let confidence = 0.62;
  if (joined.includes("?")) confidence += 0.2;
  if (IMPERATIVE_OPENER.test(withoutLeadingFillers(first))) confidence += 0.15;
  if (YOU_OR_YOUR.test(joined)) confidence += 0.05;
  if (kind === "CLARIFICATION") confidence = Math.min(confidence, 0.7);
  return result(kind, roundConfidence(Math.min(confidence, 0.98)), question);
}

const FILLER_WORDS = /\b(so|okay|ok|um|uh|and|the|a|an|can|could|you|please|now)\b/g;

function questionKey(text: string): string {
  return text
    .toLowerCase()
    .replace(/[^a-z0-9 ]+/g, " ")
    .replace(FILLER_WORDS, " ")
    .replace(/ +/g, " ")
    .trim();
}

/** Whether two question texts ask the same thing, fillers and punctuation aside. */
export function sameQuestion(a: string, b: string): boolean {
  const ka = questionKey(a);
  const kb = questionKey(b);
  if (ka === "" || kb === "") return false;
  if (ka === kb || ka.includes(kb) || kb.includes(ka)) return true;
  const wa = new Set(ka.split(" "));
  const wb = new Set(kb.split(" "));
  let shared = 0;
  for (const w of wa) if (wb.has(w)) shared++;
  return shared / Math.max(wa.size, wb.size) >= 0.8;
}
