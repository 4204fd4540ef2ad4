// The page root of both windows: loads the store, wires backend events, picks the view.
import { lazy, Suspense, useEffect } from "react";
import { events, sessionApi, windowLabel } from "../bridge";
import { useAppStore, useAppStoreApi } from "../stores/appStore";
import { loadPlatform } from "../stores/platformStore";
import { useTranscriptStoreApi } from "../stores/transcriptStore";
import { ErrorBoundary } from "./ErrorBoundary";
import { NoticeToast } from "./NoticeToast";
import { useTheme } from "./theme";

const MainShell = lazy(() => import("./MainShell"));
const CopilotView = lazy(() => import("../pages/copilot/CopilotView"));

export function Root() {
  const store = useAppStoreApi();
  const transcript = useTranscriptStoreApi();
  const sessionId = useAppStore((s) => s.session?.id ?? null);
  const capturing = useAppStore((s) => s.session?.status === "active" || s.session?.status === "paused");
  const theme = useAppStore((s) => s.settings?.theme);
  useTheme(theme);

  useEffect(() => {
    const state = store.getState();
    void state.load();
    void loadPlatform();
    const unlisten = [
      events.onSessionChanged((s) => store.getState().setSession(s)),
      events.onSettingsChanged((s) => store.getState().settingsAnnounced(s)),
      events.onAppNotice((text) => store.getState().showNotice(text)),
      events.onPipelineEvent((event) => {
        transcript.getState().handle(event);
        // A source that stopped changes the capture state in the snapshot.
        if (event.kind === "sourceFailed") {
          sessionApi.getSession().then(
            (s) => store.getState().setSession(s),
            () => {},
          );
        }
      }),
    ];
    return () => unlisten.forEach((stop) => stop());
  }, [store, transcript]);

  // A new session starts with an empty transcript and only the notices its start produced.
  useEffect(() => transcript.getState().attach(sessionId, capturing), [transcript, sessionId, capturing]);

  const View = windowLabel() === "copilot" ? CopilotView : MainShell;
  return (
    <>
      <ErrorBoundary>
        <Suspense fallback={<div className="app-loading">Loading Orvane…</div>}>
          <View />
        </Suspense>
      </ErrorBoundary>
      <NoticeToast />
    </>
  );
}
