// The answers store: the copilot window's answer cards, kept in step with "copilot-answer" events.
// One per window page, used from the page's (main) thread only.
import { createStore } from "zustand";
import { copilotApi, sessionRecordsApi } from "../bridge";
import type { CopilotAnswerEvent } from "../bridge";
import { messageOf } from "../components/messageOf";
import {
  WAITING_NOTICE,
  addPending,
  applyAnswerEvent,
  dismiss,
  editPending,
  emptyAnswers,
  markDetected,
  pendingCardId,
  removeApproved,
  userMessage,
  withStoredAnswers,
  type AnswerCard,
  type AnswersData,
  type Detected,
  type SegmentationState,
} from "../copilot/answers";
import { storeContext } from "./storeContext";

export interface AnswersState extends AnswersData {
  /** Adds a card for a detected question; false when it was empty or a repeat. */
  addPending(detected: Detected): boolean;
  markDetected(ms: number): void;
  approve(id: string): void;
  dismiss(id: string): void;
  editPending(id: string, text: string): void;
  select(id: string | null): void;
  setSegmentationState(state: SegmentationState): void;
  attach(sessionId: string | null): void;
  handle(event: CopilotAnswerEvent): void;
  ask(question: string | null): Promise<void>;
  retry(card: AnswerCard): Promise<void>;
  toggle(id: string): void;
  clear(): void;
  dismissNotice(): void;
  askScreen(): Promise<void>;
}


export function createAnswersStore(now: () => number = Date.now) {
  return createStore<AnswersState>()((set, get) => ({
    ...emptyAnswers(),

    addPending(detected) {
      const [next, added] = addPending(get(), detected, pendingCardId(now()), now());
      set(next);
      return added;
    },

    markDetected: (ms) => set(markDetected(get(), ms)),

    approve(id) {
      const [next, card] = removeApproved(get(), id);
      if (!card) return;
      set(next);
      void get().ask(card.question);
    },

    dismiss: (id) => set(dismiss(get(), id)),
    editPending: (id, text) => set(editPending(get(), id, text)),
    select: (selectedId) => set({ selectedId }),
    setSegmentationState: (segmentationState) => set({ segmentationState }),

    attach(sessionId) {
      if (sessionId !== get().sessionId) set(emptyAnswers(sessionId));
      if (sessionId === null) return;
      sessionRecordsApi.getLiveAnswers(sessionId).then(
        (answers) => {
          // The session may have changed while the answers were on their way.
          if (get().sessionId === sessionId) set(withStoredAnswers(get(), answers));
        },
        () => {},
      );
    },

    handle: (event) => set(applyAnswerEvent(get(), event, now())),

    async ask(question) {
      try {
        await copilotApi.liveAnswer(question, null);
      } catch (error) {
        const message = messageOf(error);
        if (message.toLowerCase().includes("no new question")) {
          if (question === null) set({ notice: WAITING_NOTICE });
          return;
        }
        // A failed card already says what went wrong with this question.
        if (get().cards.some((c) => c.status === "failed" && c.question === question)) return;
        set({ notice: userMessage(message) });
      }
    },

    async retry(card) {
      set({
        cards: get().cards.map((c) => (c.id === card.id ? { ...c, status: "generating", error: null } : c)),
      });
      // The backend's "failed" event marks the card; nothing more to do here.
      await copilotApi.liveAnswer(card.question, card.id).catch(() => {});
    },

    toggle: (id) => set({ collapsed: { ...get().collapsed, [id]: !get().collapsed[id] } }),
    clear: () => set({ cards: [], notice: null, collapsed: {}, selectedId: null }),
    dismissNotice: () => set({ notice: null }),

    async askScreen() {
      try {
        await copilotApi.liveScreenAnswer();
      } catch (error) {
        if (get().cards.some((c) => c.status === "failed")) return;
        set({ notice: userMessage(messageOf(error)) });
      }
    },
  }));
}

export type AnswersStore = ReturnType<typeof createAnswersStore>;

/** This window's answers store. */
export const answersStore: AnswersStore = createAnswersStore();

const answersContext = storeContext(answersStore);
export const AnswersStoreProvider = answersContext.Provider;
export const useAnswersStoreApi = answersContext.useApi;
export const useAnswers = answersContext.useSelected;
