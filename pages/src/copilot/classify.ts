// What a stretch of interviewer speech is: a question worth a card, or talk around one.
// Pure functions; the question watcher and the answers store call them on the page's thread.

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

const TRAILING_CONNECTIVE =
  /\b(and|or|but|so|because|when|while|if|that|which|who|what|where|why|how|with|for|to|in|on|of|at|from|about|into|like|as|is|are|was|were|be|can|could|would|should|will|do|does|did|have|has|had|a|an|the|your|our|their|this|these|those|um|uh)\s*$/i;
const INTRODUCTION =
  /^(hi|hello|hey|good (morning|afternoon|evening)|welcome|thanks? (you )?for (joining|coming|your time)|nice to (meet|see) you|my name is|i('| a)m [a-z]+ (and|from|,)|i am the|i('| wi)ll be (your|the) interviewer|can you hear me|is my (audio|screen|video)|are you able to see)\b/i;
const INSTRUCTION =
  /^(let me (explain|share|show|give|walk you through|start|tell you)|i('| wi)ll (share|explain|show|start|give)|first,? (i|let me)|so (first|today)|today we('| wi)ll|we('| wi)ll (start|begin|move|go)|please (take a moment|go ahead and (open|share))|take your time|feel free to|you can (start|begin) (when|whenever))/i;
const QUESTION_OPENER =
  /^(so,? |okay,? |ok,? |alright,? |great,? |and |now,? |next,? )*(what|why|how|when|where|who|whom|which|can you|could you|would you|will you|do you|did you|have you|are you|were you|is there|is it|tell (me|us)|walk (me|us)|describe|explain|give (me|us)|share|talk (me|us)? ?(about|through)|imagine|suppose|what if|how would|how do|how did|design|implement|write (a|an|me)|compare|define|list)\b/i;
// No closing boundary: "scal" also takes "scaling", "concurren" takes "concurrency".
const TECHNICAL =
  /\b(api|database|sql|nosql|index|query|cache|caching|thread|concurren|async|algorithm|complexity|big ?o|array|linked list|hash ?map|tree|graph|recursion|dynamic programming|design (a|an) |system design|scal|microservice|kubernetes|docker|aws|azure|gcp|cloud|java|python|javascript|typescript|react|node|spring|dependency injection|oop|polymorphism|inheritance|interface|rest|graphql|http|tcp|load balanc|kafka|redis|latency|throughput|memory|garbage collect|unit test|ci\/cd|git|deploy)/i;
const BEHAVIORAL =
  /\b(tell me about a time|describe a (time|situation)|give (me|us) an example|a time when|conflict|disagree|challenge|mistake|fail(ed|ure)|proud|difficult|deadline|pressure|feedback|leadership|lead a team|stakeholder|prioriti[sz]e|strength|weakness|why (do you want|should we hire)|where do you see yourself)\b/i;
const CLARIFICATION =
  /^(does that make sense|is that clear|any questions( for (me|us))?|do you have any questions|did you understand|are you (clear|with me))\b/i;
const FOLLOW_UP =
  /^(and |so |okay,? so |what about|how about|why (is|did|would) that|can you (elaborate|expand|go deeper)|could you (elaborate|expand)|tell me more|follow(ing)? up|on that (note|point))/i;
const ANSWER_LIKE_START =
  /^(i think|i would|i'd|in my (experience|last|previous|current)|at my (last|previous|current)|i (have|worked|built|led|used|designed))\b/i;
const SELF_INTRODUCTION_REQUEST = /about yourself|your background/i;
const IMPERATIVE_OPENER = /^(tell|walk|describe|explain|design|implement|write|compare|define)\b/i;
const LEADING_FILLER = /^(so,?|okay,?|ok,?|and|now,?) /i;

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

function stopsMidSentence(last: string): boolean {
  if (ENDS_MID_SENTENCE.test(last) || ENDS_ELLIPSIS.test(last)) return true;
  return !ENDS_SENTENCE.test(last) && TRAILING_CONNECTIVE.test(last.trimEnd().replace(TRAILING_PUNCTUATION_RUN, ""));
}

function isQuestionSentence(sentence: string): boolean {
  if (wordCount(sentence) < 3) return false;
  if (CLARIFICATION.test(sentence)) return true;
  if (ENDS_QUESTION_MARK.test(sentence)) {
    return !INTRODUCTION.test(sentence) || SELF_INTRODUCTION_REQUEST.test(sentence);
  }
  return QUESTION_OPENER.test(sentence);
}

function withoutLeadingFillers(sentence: string): string {
  let rest = sentence;
  for (let next = rest.replace(LEADING_FILLER, ""); next !== rest; next = rest.replace(LEADING_FILLER, "")) {
    rest = next;
  }
  return rest;
}

// Sums of tenths drift (0.62 + 0.15 + 0.05 is 0.8200000000000001); a card shows whole percents.
const roundConfidence = (value: number) => Math.round(value * 1000) / 1000;

export function classifyUtterance(text: string, source: string, previousQuestion?: string | null): Classification {
  if (source === "microphone") return result("CANDIDATE_SPEECH", 1);
  const t = text.replace(/\s+/g, " ").trim();
  if (wordCount(t) < 3) return result("INCOMPLETE_SPEECH", 0.9);

  const sentences = sentencesOf(t);
  if (stopsMidSentence(sentences[sentences.length - 1])) return result("INCOMPLETE_SPEECH", 0.9);

  const questions = sentences.filter(isQuestionSentence);
  if (questions.length === 0) {
    if (sentences.every((s) => INTRODUCTION.test(s))) return result("INTRODUCTION", 0.9);
    if (INSTRUCTION.test(sentences[0])) return result("INSTRUCTION", 0.9);
    if (ANSWER_LIKE_START.test(sentences[0])) return result("CANDIDATE_SPEECH", 0.6);
    return result("GENERAL_CONVERSATION", 0.8);
  }
  if (questions.every((q) => INTRODUCTION.test(q)) && !questions.some((q) => SELF_INTRODUCTION_REQUEST.test(q))) {
    return result("INTRODUCTION", 0.9);
  }
  if (questions.every((q) => INSTRUCTION.test(q))) return result("INSTRUCTION", 0.9);

  const first = questions[0];
  const k = sentences.indexOf(first);
  const from = k > 0 && wordCount(sentences[k - 1]) <= MAX_LEAD_IN_WORDS && !INTRODUCTION.test(sentences[k - 1]) ? k - 1 : k;
  const question = sentences.slice(from).join(" ").trim();

  const joined = questions.join(" ");
  let kind: UtteranceKind;
  if (CLARIFICATION.test(first)) kind = "CLARIFICATION";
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
