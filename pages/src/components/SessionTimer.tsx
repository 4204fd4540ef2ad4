import { useEffect, useState } from "react";
import { useAppStore } from "../stores/appStore";
import { durationText, sessionElapsedMs } from "./duration";
import { usePageVisible } from "./pageVisibility";

/** Twice a second, so the shown second never lags the real one by a whole second. */
const REFRESH_MS = 500;

export function SessionTimer() {
  const session = useAppStore((s) => s.session);
  const receivedAt = useAppStore((s) => s.sessionReceivedAt);
  const visible = usePageVisible();
  const [now, setNow] = useState(() => Date.now());
  // A hidden window keeps no timer; it shows the current time again as soon as it is visible.
  const ticking = session?.status === "active" && visible;

  useEffect(() => {
    if (!ticking) return;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), REFRESH_MS);
    return () => clearInterval(timer);
  }, [ticking]);

  return <span className="session-timer">{durationText(sessionElapsedMs(session, receivedAt, now))}</span>;
}
