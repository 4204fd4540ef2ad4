// Where the question is in one sentence of speech: after the fillers in front of it, or, in speech
// without punctuation, in a clause after the context the interviewer gave first. Also whether a
// question that ends on a word such as "for" or "that" is nonetheless finished.
import {
  AUXILIARY_OPENER,
  AUXILIARY_WORD,
  DETERMINER_WORD,
  EMBEDDING_WORD,
  INDIRECT_OPENER,
  LATER_QUESTION_CLAUSE,
  LEADING_FILLER,
  PREPOSITION,
  PRONOUN_SUBJECT_INVERSION,
  QUESTION_OPENER,
  QUESTION_WORD_THEN_SUBJECT,
  RELATIVE_WHICH,
  SHORT_FOLLOW_UP,
  THAT_OPENS_CLAUSE_AFTER,
  WHAT_IS_REMARK,
} from "./speechPatterns";

export interface QuestionClause {
  /** From the question's first word to the end of the sentence; the whole sentence when it opens with the question. */
  clause: string;
  /** What the sentence said before the clause; empty when it opens with the question. */
  context: string;
}

/** A clause is at least this long; shorter speech is judged as a whole. */
const MIN_CLAUSE_WORDS = 3;
/** How far before a final preposition a determiner shows it still waits for its object. */
const OBJECT_LOOKBACK_WORDS = 3;

export function withoutLeadingFillers(text: string): string {
  let rest = text;
  for (let next = rest.replace(LEADING_FILLER, ""); next !== rest; next = rest.replace(LEADING_FILLER, "")) {
    rest = next;
  }
  return rest;
}

const bare = (word: string) => word.toLowerCase().replace(/[^a-z']/g, "");

/** "why not", "how come": a whole utterance that asks for more on what was just said. */
export function isShortFollowUp(text: string): boolean {
  const plain = text.trim().replace(/[.!]+$/, "");
  return SHORT_FOLLOW_UP.test(plain) || SHORT_FOLLOW_UP.test(withoutLeadingFillers(plain));
}

/** Whether speech, fillers already removed, opens the way a question or a request to answer does. */
function opensQuestion(opening: string): boolean {
  if (QUESTION_WORD_THEN_SUBJECT.test(opening) || RELATIVE_WHICH.test(opening) || WHAT_IS_REMARK.test(opening)) {
    return false;
  }
  return QUESTION_OPENER.test(opening) || AUXILIARY_OPENER.test(opening) || INDIRECT_OPENER.test(opening);
}

/**
 * The question in a sentence, or null. A sentence that opens with a question (fillers aside) is the
 * question as a whole; otherwise the last place where a strong question form starts, unless the
 * word before it makes that form part of the statement ("we know how many…").
 */
export function questionClauseOf(sentence: string): QuestionClause | null {
  const opening = withoutLeadingFillers(sentence);
  if (opening !== "" && opensQuestion(opening)) return { clause: sentence, context: "" };

  const words = sentence.split(" ");
  for (let i = words.length - MIN_CLAUSE_WORDS; i >= 1; i--) {
    const before = words[i - 1];
    const boundary = /[,;:]$/.test(before);
    if (!boundary && EMBEDDING_WORD.test(bare(before))) continue;
    const clause = words.slice(i).join(" ");
    if (LATER_QUESTION_CLAUSE.test(clause)) return { clause, context: words.slice(0, i).join(" ") };
  }
  return null;
}

/**
 * Whether a question that ends on a word of the trailing-connective list has nonetheless ended:
 * "…and why"; a final "that" standing as an object ("how would you stop that", "the cost of that");
 * "what would it look like"; a preposition whose object the question word already is ("what role
 * are you looking for", "a project you worked on"); and a question word that is what is done or
 * what something is ("what would you do", "what would the cost be"). How and why never stand for
 * a preposition's object, so "how would you design a cache for" still waits.
 */
export function endsAsFinishedQuestion(clause: string): boolean {
  const text = withoutLeadingFillers(clause).replace(/[,;:\-…\s]+$/, "");
  const words = text.split(" ").map(bare);
  const last = words[words.length - 1] ?? "";
  const before = words[words.length - 2] ?? "";
  if (/\b(?:and|or) why(?: not)?$/i.test(text)) return true;
  if (last === "that") {
    if (PREPOSITION.test(before)) return true;
    return !THAT_OPENS_CLAUSE_AFTER.test(before) && !DETERMINER_WORD.test(words[words.length - 3] ?? "");
  }
  if (last === "like" && /^(?:look|looks|looked|looking|sound|sounds|sounded|feel|feels|felt|seem|seems)$/.test(before)) {
    return true;
  }
  if (PREPOSITION.test(last) && strandsPreposition(text, words)) return true;
  // "…what we do", "…what you have": the question word is the object of the final verb.
  if (/\b(?:what|which|whatever) (?:i|you|we|they|he|she|it|people) (?:[a-z']+ )?(?:do|have)$/i.test(text)) return true;
  if (!/^(?:what|which|who|whom|where|how|why)\b/i.test(text)) return false;
  // The question word is what is done or what something is: "what would you do", "what would the
  // time complexity be", "how big do you think the market is".
  if (/^(?:do|have)$/.test(last)) {
    return /^(?:what|which|who|whom)\b/i.test(text) && words.slice(1, -1).some((w) => AUXILIARY_WORD.test(w));
  }
  if (!COPULA.test(last)) return false;
  // "why might that be": the pronoun is the inverted subject, not the start of a relative clause.
  return !COPULA_WAITS_AFTER.test(before) || AUXILIARY_WORD.test(words[words.length - 3] ?? "");
}

const COPULA = /^(?:be|is|are|was|were)$/;
/** A copula after these still waits for what follows: "a system that is…", "it will be…". */
const COPULA_WAITS_AFTER =
  /^(?:that|which|who|where|when|what|how|and|or|but|because|if|so|to|will|would|could|should|can|must|might|may|it|there|this)$/;

/**
 * Whether the preposition that ends a question has already had its object moved in front:
 * "which team would you go with", "anything else you'd want to look at", "what to work on",
 * "what's the estimate based on".
 */
function strandsPreposition(text: string, words: string[]): boolean {
  if (opensRelativeClause(words)) return true;
  if (/\b(?:what|which|who|where) to [a-z']+(?: [a-z']+)? [a-z]+$/i.test(text)) return true;
  if (!/^(?:what|which|who|whom|where)\b/i.test(text)) return false;
  if (PRONOUN_SUBJECT_INVERSION.test(text)) return true;
  const before = words[words.length - 2] ?? "";
  if (/ed$/.test(before) || /^(?:made|built|known|done|written|meant|used|run)$/.test(before)) return true;
  const lookback = words.slice(-1 - OBJECT_LOOKBACK_WORDS, -1);
  return !lookback.some((w) => DETERMINER_WORD.test(w));
}

const SUBJECT_PRONOUN = /^(?:you|you'd|you're|you've|we|we'd|we're|they|they'd|they're|i|i'd|i'm)$/;
const BEFORE_SUBJECT_NOT_RELATIVE = /^(?:that|which|who|if|when|because|and|or|but|think)$/;

/** The last pronoun subject comes right after a noun, as in "a project you worked on". */
function opensRelativeClause(words: string[]): boolean {
  for (let i = words.length - 2; i > 0; i--) {
    if (!SUBJECT_PRONOUN.test(words[i])) continue;
    const before = words[i - 1];
    return !AUXILIARY_WORD.test(before) && !BEFORE_SUBJECT_NOT_RELATIVE.test(before);
  }
  return false;
}
