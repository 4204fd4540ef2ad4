// One subscription function per backend event, so event names stay out of components.
import { listen } from "./client";
import type { EventMap } from "./types";

type Unlisten = () => void;

export const onSessionChanged = (h: (s: EventMap["session-changed"]) => void): Unlisten => listen("session-changed", h);
export const onSettingsChanged = (h: (s: EventMap["settings-changed"]) => void): Unlisten => listen("settings-changed", h);
export const onAppNotice = (h: (text: EventMap["app-notice"]) => void): Unlisten => listen("app-notice", h);
export const onPipelineEvent = (h: (e: EventMap["pipeline-event"]) => void): Unlisten => listen("pipeline-event", h);
export const onCopilotAnswer = (h: (e: EventMap["copilot-answer"]) => void): Unlisten => listen("copilot-answer", h);
export const onAccountChanged = (h: (e: EventMap["account-changed"]) => void): Unlisten => listen("account-changed", h);
export const onMainVisibilityChanged = (h: (visible: boolean) => void): Unlisten =>
  listen("main-visibility-changed", h);
export const onPracticeAnswerRecorded = (h: (item: EventMap["practice-answer-recorded"]) => void): Unlisten =>
  listen("practice-answer-recorded", h);
