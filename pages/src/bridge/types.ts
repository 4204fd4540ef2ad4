// Records that cross the page/backend boundary, with the backend's own key names.
import type { PracticeItem } from "./practice";

export type Theme = "system" | "dark" | "light";
export type AnswerStyle = "concise" | "detailed" | "star";
export type Platform = "windows" | "linux";
export type WindowLabel = "main" | "copilot" | (string & {});

export interface ShortcutSettings {
  toggleCopilot: string;
  toggleMain: string;
  pauseResume: string;
  endSession: string;
  answerNow: string;
  analyzeScreen: string;
  toggleAutoAnswer: string;
  toggleClickThrough: string;
}

export type ShortcutAction = keyof ShortcutSettings;

export interface AudioSettings {
  microphoneDeviceId: string | null;
  systemAudioDeviceId: string | null;
}

export interface TranscriptionSettings {
  language: string;
}

export interface CopilotSettings {
  autoAnswerEnabled: boolean;
  jobId: string | null;
  opacity: number;
  fontScale: number;
  alwaysOnTop: boolean;
  clickThrough: boolean;
  showTranscript: boolean;
  transcribeMicrophone: boolean;
  compact: boolean;
}

export interface Settings {
  schemaVersion: number;
  theme: Theme;
  answerStyle: AnswerStyle;
  shortcuts: ShortcutSettings;
  audio: AudioSettings;
  transcription: TranscriptionSettings;
  copilot: CopilotSettings;
  customInstructions: string;
  apiBaseUrl: string;
}

export type SessionMode = "live" | "practice";
export type SessionStatus = "idle" | "active" | "paused" | "ended";
export type CaptureState = "off" | "active" | "failed" | "unavailable";

export interface SessionSnapshot {
  id: string | null;
  mode: SessionMode | null;
  status: SessionStatus;
  startedAtMs: number | null;
  endedAtMs: number | null;
  activeMs: number;
  capture: { microphone: CaptureState; systemAudio: CaptureState; screen: CaptureState };
}

export interface AudioDevice {
  id: string;
  name: string;
  isDefault: boolean;
}

export interface AudioDeviceList {
  inputs: AudioDevice[];
  outputs: AudioDevice[];
}

export type SourceKind = "microphone" | "systemAudio";

/** One stored transcript line; times are milliseconds of active session time. */
export interface TranscriptSegment {
  id: string;
  sessionId: string;
  source: SourceKind;
  startMs: number;
  endMs: number;
  text: string;
  confidence: number | null;
  corrected: boolean;
}

/** One element of `list_sessions`, newest first. */
export interface SessionSummary {
  id: string;
  mode: SessionMode;
  startedAtMs: number;
  endedAtMs: number | null;
  activeMs: number;
  status: SessionStatus;
  segmentCount: number;
}

/** A stored live answer; `answer` is the service's answer object as it came. */
export interface LiveAnswer {
  id: string;
  sessionId: string | null;
  question: string;
  answer: { question?: string; answer?: string; [member: string]: unknown } | null;
  createdAtMs: number;
}

export type PermissionStatus = "granted" | "unavailable" | "denied_by_os" | "error" | (string & {});

export interface CapturePermissions {
  microphone: PermissionStatus;
  systemAudio: PermissionStatus;
  screenCapture: PermissionStatus;
  microphoneMessage: string | null;
  systemAudioMessage: string | null;
  screenMessage: string | null;
}

export interface Job {
  id: string;
  title: string;
  company: string;
  description?: string;
}

/** A pipeline event, tagged by `kind`. */
export type PipelineEvent =
  | { kind: "segment"; segment: TranscriptSegment }
  | { kind: "level"; source: SourceKind; rms: number | null }
  | { kind: "transcriberLoading"; modelId: string }
  | { kind: "transcriberReady"; modelId: string; loadMs: number }
  | { kind: "transcriberFailed"; message: string }
  | { kind: "sourceFailed"; source: SourceKind; message: string }
  | { kind: "segmentDropped"; source: SourceKind };

/** The account as `account_status` reports it; the service defines the members of a signed-in one. */
export type AccountStatus =
  | { signedIn: false }
  | {
      signedIn: true;
      user?: { name?: string | null; email?: string | null };
      device?: { name?: string | null };
      [member: string]: unknown;
    };

export type AccountEventStatus = "signedIn" | "signedOut" | "failed" | "denied" | "expired" | (string & {});

/** What `account_start_link` returns; polling goes on in the backend. */
export interface LinkInfo {
  userCode: string;
  verificationUrl: string;
  expiresIn: number;
}

export type ScreenShieldState = "protected" | "partial" | "unavailable" | "disabled";

/** The worst outcome of the latest application of the screen shield to the windows. */
export interface ScreenShieldStatus {
  state: ScreenShieldState;
  detail: string;
  windowsBuild: number | null;
}

export interface UpdateInfo {
  currentVersion: string;
  latestVersion: string;
}

/** One update of an answer card; the three updates of one request share its `requestId`. */
export type CopilotAnswerEvent =
  | { status: "pending"; requestId: string; question: string; askedAtMs: number | null; heardUntilMs: number | null }
  | { status: "done"; requestId: string; answer: LiveAnswer }
  | { status: "failed"; requestId: string; question: string; message: string };

/** Every event the backend pushes, with its payload. */
export interface EventMap {
  "session-changed": SessionSnapshot;
  "pipeline-event": PipelineEvent;
  "copilot-answer": CopilotAnswerEvent;
  "settings-changed": Settings;
  "account-changed": { status: AccountEventStatus };
  "main-visibility-changed": boolean;
  "app-notice": string;
  /** A practice recording's answer was stored, however its session ended. */
  "practice-answer-recorded": PracticeItem;
}

export type EventName = keyof EventMap;
