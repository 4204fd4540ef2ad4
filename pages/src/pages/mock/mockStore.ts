// What the mock interview page holds during one visit: the saved jobs and set-up form, the open
// interview with its conversation, hint and answer box, and the pause, voice and dictation marks.
// One store per visit; what outlives a visit is copied to `mockKeep.ts`. Main thread only.
import { createStore, type StoreApi } from "zustand";
import type { Job } from "../../bridge";
import type { KeptMockPage } from "./mockKeep";
import { DEFAULT_FORM, type Conversation, type MockForm, type MockSession } from "./mockRules";

export interface MockState {
  jobs: Job[];
  form: MockForm;
  /** Whether the user changed the form; an untouched one takes the first saved job. */
  formTouched: boolean;
  open: MockSession | null;
  conversation: Conversation | null;
  hint: string;
  box: string;
  paused: boolean;
  voice: boolean;
  dictating: boolean;
  /** When the current answer was first typed or dictated; null until then. */
  firstInputMs: number | null;
  /** False until the interview open when the page was left has been looked up in the history. */
  restored: boolean;

  setJobs(list: Job[]): void;
  changeForm(form: MockForm): void;
  show(session: MockSession | null): void;
  /** One second more on the open interview's clock. */
  tick(): void;
  setConversation(c: Conversation | null): void;
  setHint(hint: string): void;
  /** Sets the answer box; `typed` marks the answer's first input time. */
  setBox(text: string, typed?: boolean): void;
  addDictated(phrase: string): void;
  markInput(): void;
  setPaused(paused: boolean): void;
  setVoice(voice: boolean): void;
  setDictating(dictating: boolean): void;
  setRestored(): void;
  /** An empty answer box, with no first input yet. */
  clearBox(): void;
}

export type MockStore = StoreApi<MockState>;

export function createMockStore(kept: KeptMockPage): MockStore {
  return createStore<MockState>()((set, get) => ({
    jobs: [],
    form: kept.form ?? DEFAULT_FORM,
    formTouched: kept.formTouched,
    open: null,
    conversation: kept.conversation,
    hint: kept.hint,
    box: "",
    paused: false,
    voice: kept.voice,
    dictating: false,
    firstInputMs: null,
    restored: kept.openId === null,

    setJobs(list) {
      const first = list[0];
      // Only the user's own choice in the form outlives a visit; an untouched form takes the first job.
      if (first && !get().formTouched)
        set({ jobs: list, form: { ...get().form, jobId: first.id, role: first.title, company: first.company ?? "" } });
      else set({ jobs: list });
    },
    changeForm: (form) => set({ form, formTouched: true }),
    show: (open) => set({ open }),
    tick: () => {
      const open = get().open;
      if (open) set({ open: { ...open, elapsedSeconds: open.elapsedSeconds + 1 } });
    },
    setConversation: (conversation) => set({ conversation }),
    setHint: (hint) => set({ hint }),
    setBox(box, typed = false) {
      if (typed) get().markInput();
      set({ box });
    },
    addDictated: (phrase) => set(({ box }) => ({ box: box.trim() === "" ? phrase : `${box} ${phrase}` })),
    markInput: () => set(({ firstInputMs }) => ({ firstInputMs: firstInputMs ?? Date.now() })),
    setPaused: (paused) => set({ paused }),
    setVoice: (voice) => set({ voice }),
    setDictating: (dictating) => set({ dictating }),
    setRestored: () => set({ restored: true }),
    clearBox: () => set({ box: "", firstInputMs: null }),
  }));
}
