import type { SessionSnapshot, Settings } from "../bridge";

export function defaultSettings(): Settings {
  return {
    schemaVersion: 1,
    theme: "system",
    answerStyle: "concise",
    shortcuts: {
      toggleCopilot: "Ctrl+Shift+V",
      toggleMain: "Ctrl+Shift+M",
      pauseResume: "Ctrl+Shift+Space",
      endSession: "Ctrl+Shift+E",
      answerNow: "Ctrl+Shift+Enter",
      analyzeScreen: "Ctrl+Shift+S",
      toggleAutoAnswer: "Ctrl+Shift+U",
      toggleClickThrough: "Ctrl+Shift+K",
    },
    audio: { microphoneDeviceId: null, systemAudioDeviceId: null },
    transcription: { language: "en" },
    copilot: {
      autoAnswerEnabled: false,
      jobId: null,
      opacity: 0.96,
      fontScale: 1.0,
      alwaysOnTop: true,
      clickThrough: false,
      showTranscript: true,
      transcribeMicrophone: false,
      compact: false,
    },
    customInstructions: "",
    apiBaseUrl: "https://www.orvanehq.online",
  };
}

export function snapshot(status: SessionSnapshot["status"], extra: Partial<SessionSnapshot> = {}): SessionSnapshot {
  return {
    id: status === "idle" ? null : "5f0c1a52-8a8e-4c51-9f59-0c1e2e7c9a01",
    mode: status === "idle" ? null : "live",
    status,
    startedAtMs: status === "idle" ? null : 1_700_000_000_000,
    endedAtMs: status === "ended" ? 1_700_000_060_000 : null,
    activeMs: 0,
    capture: { microphone: "off", systemAudio: "off", screen: "unavailable" },
    ...extra,
  };
}
