// The page-side state of one window. Each window has its own; backend events keep them in step.
import { createStore } from "zustand";
import { sessionApi, settingsApi } from "../bridge";
import type { SessionMode, SessionSnapshot, Settings } from "../bridge";
import { messageOf } from "../components/messageOf";
import { storeContext } from "./storeContext";

export const NOTICE_MS = 5000;

// The main shell opens on the dashboard.
export const START_PAGE = "overview";

export interface AppState {
  page: string;
  settings: Settings | null;
  session: SessionSnapshot | null;
  sessionReceivedAt: number;
  pending: boolean;
  error: string | null;
  notice: string | null;

  load(): Promise<void>;
  saveSettings(settings: Settings): Promise<boolean>;
  start(mode: SessionMode): Promise<void>;
  pause(): Promise<void>;
  resume(): Promise<void>;
  end(): Promise<void>;
  setPage(page: string): void;
  setSettings(settings: Settings): void;
  /** Another save's "settings-changed" announcement; see `savingSettings`. */
  settingsAnnounced(settings: Settings): void;
  /** Runs one save of this window's settings; while any is in flight, announcements are ignored. */
  savingSettings<T>(save: () => Promise<T>): Promise<T>;
  setSession(session: SessionSnapshot | null): void;
  clearError(): void;
  showNotice(text: string): void;
}


export function createAppStore(now: () => number = Date.now) {
  let noticeTimer: ReturnType<typeof setTimeout> | undefined;
  // The backend announces each save before it replies, so an announcement that arrives while this
  // window still waits for a reply may be of an earlier save and older than what the window shows.
  // The last reply settles what is shown instead.
  let savesInFlight = 0;

  return createStore<AppState>()((set, get) => {
    // start/pause/resume/end share one rule: one request at a time, the result replaces the snapshot.
    const sessionRequest = async (call: () => Promise<SessionSnapshot>) => {
      if (get().pending) return;
      set({ pending: true, error: null });
      try {
        get().setSession(await call());
      } catch (error) {
        set({ error: messageOf(error) });
      } finally {
        set({ pending: false });
      }
    };

    return {
      page: START_PAGE,
      settings: null,
      session: null,
      sessionReceivedAt: 0,
      pending: false,
      error: null,
      notice: null,

      async load() {
        const [settings, session] = await Promise.allSettled([
          settingsApi.getSettings(),
          sessionApi.getSession(),
        ]);
        if (settings.status === "fulfilled") set({ settings: settings.value });
        if (session.status === "fulfilled") get().setSession(session.value);
        const failed = [settings, session].find((r) => r.status === "rejected");
        if (failed) set({ error: messageOf(failed.reason) });
      },

      async saveSettings(record) {
        set({ error: null });
        try {
          const saved = await get().savingSettings(() => settingsApi.updateSettings(record));
          set({ settings: saved });
          return true;
        } catch (error) {
          set({ error: messageOf(error) });
          return false;
        }
      },

      start: (mode) => sessionRequest(() => sessionApi.startSession(mode)),
      pause: () => sessionRequest(sessionApi.pauseSession),
      resume: () => sessionRequest(sessionApi.resumeSession),
      end: () => sessionRequest(sessionApi.endSession),

      setPage: (page) => set({ page }),
      setSettings: (settings) => set({ settings }),
      settingsAnnounced(settings) {
        if (savesInFlight === 0) set({ settings });
      },
      async savingSettings(save) {
        savesInFlight += 1;
        try {
          return await save();
        } finally {
          savesInFlight -= 1;
        }
      },
      setSession: (session) => set({ session, sessionReceivedAt: now() }),
      clearError: () => set({ error: null }),
      showNotice(text) {
        clearTimeout(noticeTimer);
        set({ notice: text });
        noticeTimer = setTimeout(() => set({ notice: null }), NOTICE_MS);
      },
    };
  });
}

export type AppStore = ReturnType<typeof createAppStore>;

/** This window's store. */
export const appStore: AppStore = createAppStore();

const appContext = storeContext(appStore);
export const AppStoreProvider = appContext.Provider;
export const useAppStoreApi = appContext.useApi;
export const useAppStore = appContext.useSelected;
