import type { AnswerStyle, Platform, ShortcutAction, Theme } from "../../bridge";
import { matchSystemLabel } from "../../components/platformText";

export const CUSTOM_INSTRUCTIONS_LIMIT = 1500;

export const themeOptions = (p: Platform): { value: Theme; label: string }[] => [
  { value: "system", label: matchSystemLabel(p) },
  { value: "dark", label: "Dark" },
  { value: "light", label: "Light" },
];

export const ANSWER_STYLE_OPTIONS: { value: AnswerStyle; label: string }[] = [
  { value: "concise", label: "Concise: about 60–90 seconds spoken" },
  { value: "detailed", label: "Detailed: about 2 minutes" },
  { value: "star", label: "STAR: situation, task, action, result" },
];

/** Shortcut fields in the order the page lists them (not the record's order). */
export const SHORTCUT_FIELDS: { action: ShortcutAction; label: string }[] = [
  { action: "answerNow", label: "Answer now" },
  { action: "analyzeScreen", label: "Analyze screen question (Instant Vision)" },
  { action: "toggleCopilot", label: "Show / hide Copilot panel" },
  { action: "toggleMain", label: "Show / hide main Orvane window" },
  { action: "toggleAutoAnswer", label: "Auto-answer on / off" },
  { action: "toggleClickThrough", label: "Click-through on / off" },
  { action: "pauseResume", label: "Pause / resume session" },
  { action: "endSession", label: "End session" },
];

export const COPILOT_CHECKS = [
  {
    key: "autoAnswerEnabled",
    label: "Auto-answer",
    hint: "Answer each detected interviewer question automatically. When off, press Enter or Answer Now.",
  },
  { key: "alwaysOnTop", label: "Always on top", hint: "Keep the panel above other windows." },
  { key: "clickThrough", label: "Click-through", hint: "Clicks pass through the panel to the window behind it." },
  { key: "showTranscript", label: "Show live transcript", hint: "Show the transcript under the answer." },
  {
    key: "transcribeMicrophone",
    label: "Transcribe my microphone",
    hint: "In live sessions, also transcribe what you say so answers have the full conversation.",
  },
  { key: "compact", label: "Compact answers", hint: "Only the answer, without key points or follow-ups." },
] as const;

export const percent = (value: number) => `${Math.round(value * 100)}%`;
