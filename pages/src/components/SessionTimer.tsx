import { useEffect, useState } from "react";
import { useAppStore } from "../stores/appStore";
import { durationText, sessionElapsedMs } from "./duration";

export function SessionTimer() {
  const session = useAppStore((s) => s.session);
  const receivedAt = useAppStore((s) => s.sessionReceivedAt);
  const [now, setNow] = useState(() => Date.now());
  const running = session?.status === "active";

  useEffect(() => {
    if (!running) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [running]);

  return <span className="session-timer">{durationText(sessionElapsedMs(session, receivedAt, now))}</span>;
}
