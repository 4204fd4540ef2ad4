// Watches the live transcript and, once the interviewer has been quiet for a moment, turns what
// they said into a question card (approved at once with auto-answer on). Runs on the page's thread
// for the life of the copilot page.
import type { AppStore } from "../stores/appStore";
import type { AnswersStore } from "../stores/answersStore";
import type { TranscriptStore } from "../stores/transcriptStore";
import { classifyUtterance, isQuestionKind, wordCount } from "./classify";

export const QUIET_MS = 900;
/** Unfinished speech is waited on only while it is shorter than this. */
const MAX_UNFINISHED_WORDS = 90;
const MIN_QUESTION_CONFIDENCE = 0.6;

interface Stores {
  app: AppStore;
  transcript: TranscriptStore;
  answers: AnswersStore;
}

type Segment = ReturnType<TranscriptStore["getState"]>["segments"][number];

function joinedText(segs: Segment[]): string {
  return segs
    .map((s) => s.text.trim())
    .filter((t) => t !== "")
    .join(" ");
}

/** Whether a classification is a question sure enough to offer as a card. */
export function isCardWorthy(r: ReturnType<typeof classifyUtterance>): boolean {
  return isQuestionKind(r.kind) && r.confidence >= MIN_QUESTION_CONFIDENCE;
}

/**
 * A question in the later segments alone, when the whole unexamined speech reads as none. Speech
 * left unfinished is joined to what comes next, and without punctuation between them (transcribers
 * often leave it out) a stray fragment — "you know", a cough heard as words — merges into the first
 * sentence of the next question, which then no longer starts like one and would be marked examined
 * unasked. The longest such tail wins.
 */
function questionInTail(segs: Segment[], previousQuestion: string | null) {
  for (let i = 1; i < segs.length; i++) {
    const text = joinedText(segs.slice(i));
    if (text === "") continue;
    const r = classifyUtterance(text, "systemAudio", previousQuestion);
    if (isCardWorthy(r)) return { r, askedAtMs: segs[i].startMs };
  }
  return null;
}

/** Looks at the interviewer's speech not yet examined and acts on what it is. */
export function examineSpeech({ app, transcript, answers }: Stores): void {
  const { session, settings } = app.getState();
  if (session?.status !== "active" || session.mode !== "live") return;

  const store = answers.getState();
  const from = Math.max(store.detectedUntilMs, store.heardUntilMs);
  const segs = transcript.getState().segments.filter((s) => s.source === "systemAudio" && s.endMs > from);
  if (segs.length === 0) return;

  const text = joinedText(segs);
  const end = Math.max(...segs.map((s) => s.endMs));
  const latest = store.cards.reduce<(typeof store.cards)[number] | null>(
    (newest, c) => (newest === null || c.createdAt >= newest.createdAt ? c : newest),
    null,
  );
  const previousQuestion = latest?.question ?? null;
  const r = classifyUtterance(text, "systemAudio", previousQuestion);

  if (r.kind === "INCOMPLETE_SPEECH" && wordCount(text) < MAX_UNFINISHED_WORDS) {
    // Nothing is marked: the same speech is looked at again, longer, after the next segment.
    store.setSegmentationState("WAITING_FOR_CONTINUATION");
    return;
  }
  const found = isCardWorthy(r) ? { r, askedAtMs: segs[0].startMs } : questionInTail(segs, previousQuestion);
  if (found) {
    const added = store.addPending({
      question: found.r.question,
      kind: found.r.kind,
      confidence: found.r.confidence,
      askedAtMs: found.askedAtMs,
      heardUntilMs: end,
    });
    const selected = answers.getState().selectedId;
    if (added && selected !== null && settings?.copilot.autoAnswerEnabled) answers.getState().approve(selected);
    return;
  }
  store.markDetected(end);
  store.setSegmentationState("LISTENING");
}

/** Starts watching; the returned function stops it. */
export function watchQuestions(stores: Stores, quietMs = QUIET_MS): () => void {
  let known = new Set(stores.transcript.getState().segments.map((s) => s.id));
  let timer: ReturnType<typeof setTimeout> | undefined;

  const unsubscribe = stores.transcript.subscribe((state) => {
    const fresh = state.segments.filter((s) => !known.has(s.id));
    if (fresh.length === 0) return;
    known = new Set(state.segments.map((s) => s.id));
    if (!fresh.some((s) => s.source === "systemAudio")) return;
    clearTimeout(timer);
    timer = setTimeout(() => examineSpeech(stores), quietMs);
  });

  return () => {
    unsubscribe();
    clearTimeout(timer);
  };
}
