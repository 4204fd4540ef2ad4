import type { CaptureState } from "../bridge";

export type CaptureSource = "microphone" | "systemAudio" | "screen";

export const CAPTURE_SOURCES: { source: CaptureSource; label: string }[] = [
  { source: "microphone", label: "Microphone" },
  { source: "systemAudio", label: "System audio" },
  { source: "screen", label: "Screen" },
];

export const CAPTURE_STATUS_TEXT: Record<CaptureState, string> = {
  active: "Recording",
  off: "Off",
  failed: "Stopped: device error",
  unavailable: "Not available yet",
};

/** An RMS level as a 0–1 bar: -60 dBFS and below is empty, -10 dBFS and above is full. */
export function levelMeterValue(rms: number): number {
  if (!(rms > 0.001)) return 0;
  return Math.min(1, Math.max(0, (20 * Math.log10(rms) + 60) / 50));
}
