import { Suspense, useEffect, useState } from "react";
import { events } from "../bridge";
import { accountStore, useAccount } from "../stores/accountStore";
import { useAppStore } from "../stores/appStore";
import { ErrorBanner } from "./ErrorBanner";
import { ErrorBoundary } from "./ErrorBoundary";
import { PageUnavailable, pageFor } from "./pageRegistry";
import { Sidebar } from "./Sidebar";
import { rememberSkipSignIn, showWelcome, skippedSignIn } from "./signInGate";
import { TitleBar } from "./TitleBar";
import { UpdateBanner } from "./UpdateBanner";
import { WelcomeScreen } from "./WelcomeScreen";

/**
 * How long the window waits for the first account read before showing the shell anyway. Without a
 * saved sign-in the read needs no request and is quick; a slow one means a token is being checked
 * with the service, which usually ends signed in.
 */
export const ACCOUNT_WAIT_MS = 1500;

/** The main window: the welcome screen for a signed-out first run, else the shell. */
export default function MainWindow() {
  const status = useAccount((s) => s.status);
  const error = useAccount((s) => s.error);
  const [skipped, setSkipped] = useState(skippedSignIn);
  const [waited, setWaited] = useState(false);

  useEffect(() => {
    const refresh = () => void accountStore.getState().refresh();
    refresh();
    const timer = setTimeout(() => setWaited(true), ACCOUNT_WAIT_MS);
    const unlisten = events.onAccountChanged(refresh);
    return () => {
      clearTimeout(timer);
      unlisten();
    };
  }, []);

  if (status === null && error === null && !waited) return <div className="app-loading">Loading Orvane…</div>;
  if (showWelcome(status, skipped)) {
    return (
      <WelcomeScreen
        onSkip={() => {
          rememberSkipSignIn();
          setSkipped(true);
        }}
      />
    );
  }
  return <Shell />;
}

export function Shell() {
  const page = useAppStore((s) => s.page);
  const Page = pageFor(page);
  return (
    <div className="main-shell">
      <Sidebar />
      <div className="main-column">
        <TitleBar />
        <UpdateBanner />
        <ErrorBanner />
        <main className="content">
          {Page ? (
            <ErrorBoundary key={page}>
              <Suspense fallback={<div className="view-loading" aria-label="Loading view" />}>
                <Page />
              </Suspense>
            </ErrorBoundary>
          ) : (
            <PageUnavailable />
          )}
        </main>
      </div>
    </div>
  );
}
