// Texts of the live interview page that depend on records: permission lines and shortcuts.
import type { CapturePermissions, Platform, ShortcutSettings } from "../../bridge";
import { microphoneSettingsHint } from "../../components/platformText";

/** One line per capture permission that isn't granted, in a fixed order. */
export function permissionProblems(p: CapturePermissions, platform: Platform): string[] {
  const items = [
    { label: "Microphone", status: p.microphone, message: p.microphoneMessage, fallback: microphoneSettingsHint(platform) },
    {
      label: "System Audio",
      status: p.systemAudio,
      message: p.systemAudioMessage,
      fallback: "No active speaker/headphone output found.",
    },
    { label: "Screen Capture", status: p.screenCapture, message: p.screenMessage, fallback: "Screen metrics unavailable." },
  ];
  return items
    .filter((item) => item.status !== "granted")
    .map((item) => `${item.label} (${item.status}): ${item.message || item.fallback}`);
}

export const shortcutReminder = (k: ShortcutSettings) =>
  `${k.answerNow} answer now · ${k.toggleCopilot} show/hide copilot · ${k.toggleAutoAnswer} auto-answer · ` +
  `${k.toggleClickThrough} click-through · ${k.pauseResume} pause · ${k.endSession} end`;
