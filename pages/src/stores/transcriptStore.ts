// The transcript of the current session as this window follows it: lines, audio levels and notices.
// One per window, used from the page's (main) thread only.
import { createContext, useContext } from "react";
import { createStore, useStore } from "zustand";
import { recordsApi } from "../bridge";
import type { PipelineEvent, TranscriptSegment } from "../bridge";
import {
  applyPipelineEvent,
  emptyTranscript,
  insertSegments,
  replaceSegmentIn,
  type TranscriptData,
} from "./transcript";

export interface TranscriptState extends TranscriptData {
  attach(sessionId: string | null): void;
  handle(event: PipelineEvent): void;
  replaceSegment(segment: TranscriptSegment): void;
  dismissNotice(index: number): void;
}

export function createTranscriptStore() {
  return createStore<TranscriptState>()((set, get) => ({
    ...emptyTranscript(),

    attach(sessionId) {
      if (sessionId === get().sessionId) return;
      const { transcriber } = get();
      set({ ...emptyTranscript(), transcriber, sessionId });
      if (sessionId === null) return;
      recordsApi.getTranscript(sessionId).then(
        (segments) => {
          // The session may have changed while the transcript was on its way.
          if (get().sessionId !== sessionId) return;
          set({ segments: insertSegments(get().segments, segments) });
        },
        (error: Error) => {
          if (get().sessionId !== sessionId) return;
          set({ notices: [...get().notices, `Could not load transcript: ${error.message}`] });
        },
      );
    },

    handle(event) {
      const data = get();
      const next = applyPipelineEvent(data, event);
      if (next !== data) set(next);
    },

    replaceSegment: (segment) => set({ segments: replaceSegmentIn(get().segments, segment) }),
    dismissNotice: (index) => set({ notices: get().notices.filter((_, i) => i !== index) }),
  }));
}

export type TranscriptStore = ReturnType<typeof createTranscriptStore>;

/** This window's transcript store. */
export const transcriptStore: TranscriptStore = createTranscriptStore();

const TranscriptStoreContext = createContext<TranscriptStore>(transcriptStore);
export const TranscriptStoreProvider = TranscriptStoreContext.Provider;

export function useTranscriptStoreApi(): TranscriptStore {
  return useContext(TranscriptStoreContext);
}

export function useTranscript<T>(selector: (state: TranscriptState) => T): T {
  return useStore(useTranscriptStoreApi(), selector);
}
