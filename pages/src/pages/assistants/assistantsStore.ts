// What the assistants page holds while it is open: each tab's inputs, last result and running
// request, and the one error line. It outlives the page component so that moving between the
// three assistant entries keeps it; leaving for another page clears it. Main thread only.
import { createStore } from "zustand";
import { assistantsApi } from "../../bridge";
import { DEFAULT_INPUTS, assistantRequest, canAsk, type AssistantTab, type TabInputs } from "./assistantRules";

export interface AssistantsState {
  inputs: Record<AssistantTab, TabInputs>;
  results: Partial<Record<AssistantTab, Record<string, unknown>>>;
  running: Partial<Record<AssistantTab, boolean>>;
  error: string | null;
  /** Counts resets, so a reply that arrives after the page was left is dropped. */
  generation: number;
  setInputs(tab: AssistantTab, change: Partial<TabInputs>): void;
  ask(tab: AssistantTab): Promise<void>;
  reset(): void;
}

const initial = () => ({ inputs: { ...DEFAULT_INPUTS }, results: {}, running: {}, error: null });

export function createAssistantsStore() {
  return createStore<AssistantsState>()((set, get) => ({
    ...initial(),
    generation: 0,

    setInputs: (tab, change) => set({ inputs: { ...get().inputs, [tab]: { ...get().inputs[tab], ...change } } }),

    async ask(tab) {
      const { inputs, running, generation } = get();
      if (!canAsk(inputs[tab].main, running[tab] === true)) return;
      set({ running: { ...running, [tab]: true }, error: null });
      let outcome: Partial<AssistantsState>;
      try {
        const body = assistantRequest(tab, inputs[tab]);
        const reply = await assistantsApi.askAssistant<Record<string, unknown>>(tab, body);
        outcome = { results: { ...get().results, [tab]: reply } };
      } catch (e) {
        outcome = { error: (e as Error).message };
      }
      // The page was left while the request ran; its answer is not wanted any more.
      if (get().generation !== generation) return;
      set({ ...outcome, running: { ...get().running, [tab]: false } });
    },

    reset: () => set({ ...initial(), generation: get().generation + 1 }),
  }));
}

export const assistantsStore = createAssistantsStore();
