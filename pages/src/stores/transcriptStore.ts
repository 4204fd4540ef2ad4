// The transcript of the current session as this window follows it: lines, audio levels and notices.
// One per window, used from the page's (main) thread only.
import { createStore } from "zustand";
import { sessionRecordsApi } from "../bridge";
import type { PipelineEvent, TranscriptSegment } from "../bridge";
import {
  applyPipelineEvent,
  emptyTranscript,
  insertSegments,
  replaceSegmentIn,
  type TranscriptData,
} from "./transcript";
import { storeContext } from "./storeContext";

export interface TranscriptState extends TranscriptData {
  /** The followed session captures (active or paused); pipeline events then belong to it. */
  running: boolean;
  /**
   * How many of the last notices arrived while no running session was followed: they come from
   * the next session (a source failing while it starts), so attaching that session keeps them.
   */
  unclaimed: number;
  /** Follows `sessionId`; `running` says whether it captures (a non-null id is taken as running). */
  attach(sessionId: string | null, running?: boolean): void;
  handle(event: PipelineEvent): void;
  replaceSegment(segment: TranscriptSegment): void;
  dismissNotice(index: number): void;
}

export function createTranscriptStore() {
  return createStore<TranscriptState>()((set, get) => ({
    ...emptyTranscript(),
    running: false,
    unclaimed: 0,

    attach(sessionId, running = sessionId !== null) {
      const current = get();
      if (sessionId === current.sessionId) {
        // From the moment a session stops, what arrives is the next session's.
        if (running !== current.running) set({ running, unclaimed: 0 });
        return;
      }
      const { transcriber, notices, unclaimed } = current;
      const kept = unclaimed > 0 ? notices.slice(-unclaimed) : [];
      set({ ...emptyTranscript(), transcriber, sessionId, notices: kept, running, unclaimed: 0 });
      if (sessionId === null) return;
      sessionRecordsApi.getTranscript(sessionId).then(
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
      if (next === data) return;
      const added = next.notices.length - data.notices.length;
      set(data.running || added <= 0 ? next : { ...next, unclaimed: data.unclaimed + added });
    },

    replaceSegment: (segment) => set({ segments: replaceSegmentIn(get().segments, segment) }),
    dismissNotice: (index) => {
      const { notices, unclaimed } = get();
      if (index < 0 || index >= notices.length) return;
      const wasUnclaimed = index >= notices.length - unclaimed;
      set({ notices: notices.filter((_, i) => i !== index), unclaimed: unclaimed - (wasUnclaimed ? 1 : 0) });
    },
  }));
}

export type TranscriptStore = ReturnType<typeof createTranscriptStore>;

/** This window's transcript store. */
export const transcriptStore: TranscriptStore = createTranscriptStore();

const transcriptContext = storeContext(transcriptStore);
export const TranscriptStoreProvider = transcriptContext.Provider;
export const useTranscriptStoreApi = transcriptContext.useApi;
export const useTranscript = transcriptContext.useSelected;
