// Pause or resume, and end, for the running session. Nothing shows without one.
import { useAppStore } from "../stores/appStore";

export function SessionControls({ size = "md" }: { size?: "sm" | "md" }) {
  const status = useAppStore((s) => s.session?.status);
  const pending = useAppStore((s) => s.pending);
  const pause = useAppStore((s) => s.pause);
  const resume = useAppStore((s) => s.resume);
  const end = useAppStore((s) => s.end);
  if (status !== "active" && status !== "paused") return null;
  return (
    <div className={`session-controls ${size}`} aria-busy={pending || undefined}>
      <button type="button" className="secondary" disabled={pending} onClick={() => void (status === "active" ? pause() : resume())}>
        {status === "active" ? "Pause" : "Resume"}
      </button>
      <button type="button" className="danger" disabled={pending} onClick={() => void end()}>
        End
      </button>
    </div>
  );
}
