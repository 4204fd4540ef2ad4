/** Milliseconds as "mm:ss", or "h:mm:ss" from one hour. */
export function durationText(ms: number): string {
  const s = Math.max(0, Math.floor(ms / 1000));
  const h = Math.floor(s / 3600);
  const mm = String(Math.floor((s % 3600) / 60)).padStart(2, "0");
  const ss = String(s % 60).padStart(2, "0");
  return h > 0 ? `${h}:${mm}:${ss}` : `${mm}:${ss}`;
}

/** Active time of a snapshot, running on from when it was received while the session is active. */
export function sessionElapsedMs(
  session: { status: string; activeMs: number } | null,
  receivedAt: number,
  now: number,
): number {
  if (!session) return 0;
  if (session.status !== "active") return session.activeMs;
  return session.activeMs + Math.max(0, now - receivedAt);
}
