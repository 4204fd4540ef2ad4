// What each capture source is doing, with a level bar for the audio sources while they record.
import type { CaptureState, SourceKind } from "../bridge";
import { CAPTURE_SOURCES, CAPTURE_STATUS_TEXT, levelMeterValue } from "./captureStatus";
import { MicIcon, MonitorIcon, SpeakerIcon } from "./icons";

const ICONS = { microphone: MicIcon, systemAudio: SpeakerIcon, screen: MonitorIcon };

interface Props {
  capture: Record<"microphone" | "systemAudio" | "screen", CaptureState>;
  levels: Record<SourceKind, number>;
  compact?: boolean;
}

export function CaptureStatusList({ capture, levels, compact = false }: Props) {
  return (
    <ul className={compact ? "capture-status compact" : "capture-status"}>
      {CAPTURE_SOURCES.map(({ source, label }) => {
        const state = capture[source];
        const text = `${label}: ${CAPTURE_STATUS_TEXT[state]}`;
        const Icon = ICONS[source];
        return (
          <li key={source} aria-label={text} className="capture-item">
            <span className={`status-dot ${state}`} aria-hidden="true" />
            <Icon />
            {state === "active" && source !== "screen" ? (
              <span className="level-bar" aria-hidden="true">
                <span style={{ width: `${Math.round(levelMeterValue(levels[source]) * 100)}%` }} />
              </span>
            ) : null}
            {compact ? (
              <span className="sr-only">{text}</span>
            ) : (
              <span>{`${label} · ${CAPTURE_STATUS_TEXT[state]}`}</span>
            )}
          </li>
        );
      })}
    </ul>
  );
}
