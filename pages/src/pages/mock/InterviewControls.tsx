// The open interview's header buttons: voice, pause and finishing with a report.
import type { MockAction } from "./ConversationView";
import { Spinner } from "../../components/Spinner";

interface Props {
  voice: boolean;
  paused: boolean;
  completed: boolean;
  canReport: boolean;
  busy: MockAction | null;
  onVoice: () => void;
  onPause: () => void;
  onReport: () => void;
}

export function InterviewControls(p: Props) {
  return (
    <div className="page-actions">
      <button
        type="button"
        className="secondary"
        title={p.voice ? "Mute voice interviewer" : "Enable voice interviewer"}
        onClick={p.onVoice}
      >
        {p.voice ? "Voice ON" : "Voice Muted"}
      </button>
      <button type="button" className="secondary" disabled={p.completed} onClick={p.onPause}>
        {p.paused ? "Resume" : "Pause"}
      </button>
      <button type="button" className="primary" disabled={!p.canReport || p.busy !== null} onClick={p.onReport}>
        <Spinner on={p.busy === "report"} />
        Finish & Generate Report
      </button>
    </div>
  );
}
