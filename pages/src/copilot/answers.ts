// The answer cards of one session and the pure rules that change them. The store in
// stores/answersStore.ts adds the backend calls; everything here runs on the page's thread.
import type { CopilotAnswerEvent, LiveAnswer } from "../bridge";
import { sameQuestion, type UtteranceKind } from "./classify";

export type CardStatus = "pending" | "generating" | "answered" | "failed";

export type SegmentationState =
  | "LISTENING"
  | "WAITING_FOR_CONTINUATION"
  | "QUESTION_COMPLETE"
  | "GENERATING_ANSWER"
  | "ANSWER_READY";

export interface AnswerCard {
  /** The backend's request id, or "pending-…" for a detected question awaiting approval. */
  id: string;
  question: string;
  askedAtMs: number | null;
  status: CardStatus;
  answer: LiveAnswer | null;
  /** What the user is told about a failed card. */
  error: string | null;
  /** Page clock at creation, or the stored answer's time; cards are shown in this order. */
  createdAt: number;
  kind?: UtteranceKind;
  confidence?: number;
  source?: "systemAudio";
}

export interface AnswersData {
  sessionId: string | null;
  cards: AnswerCard[];
  /** The backend's mark: interviewer speech up to here went into a question. */
  heardUntilMs: number;
  /** Interviewer speech up to here has been examined by this page. */
  detectedUntilMs: number;
  segmentationState: SegmentationState;
  notice: string | null;
  collapsed: Record<string, boolean>;
  selectedId: string | null;
  dismissed: string[];
}

export const MAX_QUESTION_CHARS = 1500;
export const WAITING_NOTICE = "Waiting for the interviewer\u2019s next question.";

export function emptyAnswers(sessionId: string | null = null): AnswersData {
  return {
    sessionId,
    cards: [],
    heardUntilMs: -1,
    detectedUntilMs: -1,
    segmentationState: "LISTENING",
    notice: null,
    collapsed: {},
    selectedId: null,
    dismissed: [],
  };
}

/** The first `limit` characters, counted in code points so a character is never cut in half. */
export function firstChars(text: string, limit: number): string {
  const chars = Array.from(text);
  return chars.length <= limit ? text : chars.slice(0, limit).join("");
}

/** The sentence shown for a failed answer request. */
export function userMessage(error: string): string {
  const e = error.toLowerCase();
  const has = (...words: string[]) => words.some((w) => e.includes(w));
  if (has("sign in", "session has ended", "connect your")) return "Sign in to Orvane to get answers.";
  if (has("can't reach", "network", "timed out", "internet")) return "Couldn't reach Orvane. Check your connection and retry.";
  if (has("unavailable", "unexpected answer", "try again")) {
    return "The AI service had a problem with this answer. Retry in a moment.";
  }
  return "Something went wrong writing this answer. Retry.";
}

/** The question a stored answer is shown with: the service's own wording when it gave one. */
export function answerQuestion(answer: LiveAnswer): string {
  const own = answer.answer?.question;
  return typeof own === "string" && own !== "" ? own : answer.question;
}

/** The answer text of a card, or "" when it has none. */
export function answerText(card: AnswerCard): string {
  const text = card.answer?.answer?.answer;
  return typeof text === "string" ? text : "";
}

export const stringList = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];

const answeredCard = (id: string, answer: LiveAnswer): AnswerCard => ({
  id,
  question: answerQuestion(answer),
  askedAtMs: null,
  status: "answered",
  answer,
  error: null,
  createdAt: answer.createdAtMs,
});

export function pendingCardId(now: number, random: () => number = Math.random): string {
  const rand = Array.from({ length: 6 }, () => Math.floor(random() * 36).toString(36)).join("");
  return `pending-${now}-${rand}`;
}

const lastPendingId = (cards: AnswerCard[]) => cards.filter((c) => c.status === "pending").at(-1)?.id ?? null;

export interface Detected {
  question: string;
  kind: UtteranceKind;
  confidence: number;
  askedAtMs: number;
  heardUntilMs: number;
}

/** A card for a detected question, unless it repeats a card or a dismissed question. */
export function addPending(data: AnswersData, d: Detected, id: string, now: number): [AnswersData, boolean] {
  const q = d.question.trim();
  const detectedUntilMs = Math.max(data.detectedUntilMs, d.heardUntilMs);
  const repeated = [...data.cards.map((c) => c.question), ...data.dismissed].some((other) => sameQuestion(q, other));
  if (q === "" || repeated) return [{ ...data, detectedUntilMs }, false];
  const card: AnswerCard = {
    id,
    question: q,
    askedAtMs: d.askedAtMs,
    status: "pending",
    answer: null,
    error: null,
    createdAt: now,
    kind: d.kind,
    confidence: d.confidence,
    source: "systemAudio",
  };
  return [
    { ...data, cards: [...data.cards, card], detectedUntilMs, segmentationState: "QUESTION_COMPLETE", selectedId: id },
    true,
  ];
}

export const markDetected = (data: AnswersData, ms: number): AnswersData => ({
  ...data,
  detectedUntilMs: Math.max(data.detectedUntilMs, ms),
});

/** Takes an approved pending card off the list; its answer comes back as a new card. */
export function removeApproved(data: AnswersData, id: string): [AnswersData, AnswerCard | null] {
  const card = data.cards.find((c) => c.id === id && c.status === "pending");
  if (!card) return [data, null];
  const cards = data.cards.filter((c) => c !== card);
  return [{ ...data, cards, selectedId: lastPendingId(cards) }, card];
}

export function dismiss(data: AnswersData, id: string): AnswersData {
  const card = data.cards.find((c) => c.id === id && c.status === "pending");
  if (!card) return data;
  const cards = data.cards.filter((c) => c !== card);
  const remaining = lastPendingId(cards);
  return {
    ...data,
    cards,
    dismissed: [...data.dismissed, card.question],
    selectedId: data.selectedId === id ? remaining : data.selectedId,
    segmentationState: remaining === null ? "LISTENING" : data.segmentationState,
  };
}

export function editPending(data: AnswersData, id: string, text: string): AnswersData {
  return {
    ...data,
    cards: data.cards.map((c) =>
      c.id === id && c.status === "pending" ? { ...c, question: firstChars(text, MAX_QUESTION_CHARS) } : c,
    ),
  };
}

/** Puts the stored answers of the session in front of the cards, skipping those already shown. */
export function withStoredAnswers(data: AnswersData, answers: LiveAnswer[]): AnswersData {
  const shown = new Set(data.cards.map((c) => c.answer?.id).filter((id) => id !== undefined));
  const added = answers.filter((a) => !shown.has(a.id)).map((a) => answeredCard(a.id, a));
  return added.length === 0 ? data : { ...data, cards: [...added, ...data.cards] };
}

function updateCard(data: AnswersData, id: string, change: (card: AnswerCard) => AnswerCard, create: () => AnswerCard) {
  const exists = data.cards.some((c) => c.id === id);
  return exists ? data.cards.map((c) => (c.id === id ? change(c) : c)) : [...data.cards, create()];
}

/** One "copilot-answer" update: the card with its request id changes, or a card is added. */
export function applyAnswerEvent(data: AnswersData, event: CopilotAnswerEvent, now: number): AnswersData {
  const id = event.requestId;
  switch (event.status) {
    case "pending":
      return {
        ...data,
        heardUntilMs: Math.max(data.heardUntilMs, event.heardUntilMs ?? -1),
        segmentationState: "GENERATING_ANSWER",
        notice: null,
        cards: updateCard(
          data,
          id,
          (c) => ({ ...c, status: "generating", error: null, question: event.question }),
          () => ({
            id,
            question: event.question,
            askedAtMs: event.askedAtMs,
            status: "generating",
            answer: null,
            error: null,
            createdAt: now,
          }),
        ),
      };
    case "done":
      return {
        ...data,
        segmentationState: "ANSWER_READY",
        cards: updateCard(
          data,
          id,
          (c) => ({ ...c, status: "answered", answer: event.answer, error: null, question: answerQuestion(event.answer) }),
          () => answeredCard(id, event.answer),
        ),
      };
    case "failed": {
      const error = userMessage(event.message);
      return {
        ...data,
        segmentationState: "LISTENING",
        cards: updateCard(
          data,
          id,
          (c) => ({ ...c, status: "failed", error }),
          () => ({
            id,
            question: event.question,
            askedAtMs: null,
            status: "failed",
            answer: null,
            error,
            createdAt: now,
          }),
        ),
      };
    }
    default:
      return data;
  }
}

/** Cards in the order they are shown and numbered. */
export const sortedCards = (cards: AnswerCard[]) => [...cards].sort((a, b) => a.createdAt - b.createdAt);
