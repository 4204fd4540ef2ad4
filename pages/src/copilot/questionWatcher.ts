// Watches the live transcript and, once the interviewer has been quiet for a moment, turns what
// they said into a question card (approved at once with auto-answer on). Runs on the page's thread
// for the life of the copilot page.
import type { AppStore } from "../stores/appStore";
import type { AnswersStore } from "../stores/answersStore";
import type { TranscriptStore } from "../stores/transcriptStore";
import { classifyUtterance, isQuestionKind, wordCount, type Classification } from "./classify";

export const QUIET_MS = 900;
/**
 * Quiet time after which speech that stopped on a connective ("…looking for", "…and why") is taken
 * as said in full: a question that merely ends that way gets its card instead of waiting for, and
 * being merged into, the interviewer's next turn. Segments this far apart in the session are
 * separate turns for the same reason.
 */
export const LONG_SILENCE_MS = 2500;
/** Unfinished speech is waited on only while it is shorter than this. */
const MAX_UNFINISHED_WORDS = 90;
const MIN_QUESTION_CONFIDENCE = 0.6;

interface Stores {
  app: AppStore;
  transcript: TranscriptStore;
  answers: AnswersStore;
}

type Segment = ReturnType<TranscriptStore["getState"]>["segments"][number];
type Found = { r: Classification; askedAtMs: number };

function joinedText(segs: Segment[]): string {
  return segs
    .map((s) => s.text.trim())
    .filter((t) => t !== "")
    .join(" ");
}

/** Whether a classification is a question sure enough to offer as a card. */
export function isCardWorthy(r: Classification): boolean {
  return isQuestionKind(r.kind) && r.confidence >= MIN_QUESTION_CONFIDENCE;
}

/** Segments split where the interviewer was silent for a long while (session time). */
function turnsOf(segs: Segment[]): Segment[][] {
  const turns: Segment[][] = [];
  let lastEnd = -Infinity;
  for (const s of segs) {
    if (turns.length === 0 || s.startMs - lastEnd > LONG_SILENCE_MS) turns.push([]);
    turns[turns.length - 1].push(s);
    lastEnd = Math.max(lastEnd, s.endMs);
  }
  return turns;
}

/**
 * A question in the later segments alone, when the whole unexamined speech reads as none. Speech
 * left unfinished is joined to what comes next, and without punctuation between them (transcribers
 * often leave it out) a stray fragment — "you know", a cough heard as words — merges into the first
 * sentence of the next question, which then no longer starts like one and would be marked examined
 * unasked. The longest such tail wins.
 */
function questionInTail(segs: Segment[], previousQuestion: string | null, speechEnded: boolean): Found | null {
  for (let i = 1; i < segs.length; i++) {
    const text = joinedText(segs.slice(i));
    if (text === "") continue;
    const r = classifyUtterance(text, "systemAudio", previousQuestion, speechEnded);
    if (isCardWorthy(r)) return { r, askedAtMs: segs[i].startMs };
  }
  return null;
}

function latestQuestion(answers: AnswersStore): string | null {
  const { cards } = answers.getState();
  const latest = cards.reduce<(typeof cards)[number] | null>(
    (newest, c) => (newest === null || c.createdAt >= newest.createdAt ? c : newest),
    null,
  );
  return latest?.question ?? null;
}

/**
 * Acts on one turn of speech: offers its question as a card, or marks it examined. Returns false,
 * doing nothing, while the turn is unfinished and may still go on.
 */
function examineTurn({ app, answers }: Stores, segs: Segment[], speechEnded: boolean): boolean {
  const store = answers.getState();
  const text = joinedText(segs);
  const end = Math.max(...segs.map((s) => s.endMs));
  const previousQuestion = latestQuestion(answers);
  const r = classifyUtterance(text, "systemAudio", previousQuestion, speechEnded);

  if (r.kind === "INCOMPLETE_SPEECH" && !speechEnded && wordCount(text) < MAX_UNFINISHED_WORDS) return false;
  const found = isCardWorthy(r) ? { r, askedAtMs: segs[0].startMs } : questionInTail(segs, previousQuestion, speechEnded);
  if (found) {
    const added = store.addPending({
      question: found.r.question,
      kind: found.r.kind,
      confidence: found.r.confidence,
      askedAtMs: found.askedAtMs,
      heardUntilMs: end,
    });
    const selected = answers.getState().selectedId;
    if (added && selected !== null && app.getState().settings?.copilot.autoAnswerEnabled) {
      answers.getState().approve(selected);
    }
    return true;
  }
  store.markDetected(end);
  store.setSegmentationState("LISTENING");
  return true;
}

/**
 * Looks at the interviewer's speech not yet examined and acts on what it is. Returns true when
 * speech was left waiting for its continuation. With speechEnded the interviewer has been quiet for
 * the long silence, and nothing is waited on any more.
 */
export function examineSpeech(stores: Stores, speechEnded = false): boolean {
  const { session } = stores.app.getState();
  if (session?.status !== "active" || session.mode !== "live") return false;

  const store = stores.answers.getState();
  const from = Math.max(store.detectedUntilMs, store.heardUntilMs);
  const segs = stores.transcript.getState().segments.filter((s) => s.source === "systemAudio" && s.endMs > from);
  if (segs.length === 0) return false;

  // A long silence followed every turn but the last, so those were said in full.
  const turns = turnsOf(segs);
  turns.slice(0, -1).forEach((turn) => examineTurn(stores, turn, true));
  if (examineTurn(stores, turns[turns.length - 1], speechEnded)) return false;
  // Nothing is marked: the same speech is looked at again, longer, after the next segment.
  stores.answers.getState().setSegmentationState("WAITING_FOR_CONTINUATION");
  return true;
}

/** Starts watching; the returned function stops it. */
export function watchQuestions(stores: Stores, quietMs = QUIET_MS, longSilenceMs = LONG_SILENCE_MS): () => void {
  let known = new Set(stores.transcript.getState().segments.map((s) => s.id));
  let timer: ReturnType<typeof setTimeout> | undefined;

  const unsubscribe = stores.transcript.subscribe((state) => {
    const fresh = state.segments.filter((s) => !known.has(s.id));
    if (fresh.length === 0) return;
    known = new Set(state.segments.map((s) => s.id));
    if (!fresh.some((s) => s.source === "systemAudio")) return;
    clearTimeout(timer);
    timer = setTimeout(() => {
      if (!examineSpeech(stores)) return;
      timer = setTimeout(() => examineSpeech(stores, true), longSilenceMs - quietMs);
    }, quietMs);
  });

  return () => {
    unsubscribe();
    clearTimeout(timer);
  };
}
