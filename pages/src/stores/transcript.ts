// The pure rules of the transcript store, kept apart so they can be checked without a backend.
import type { PipelineEvent, SourceKind, TranscriptSegment } from "../bridge";

export const MAX_SEGMENTS = 500;
export const FALLING_BEHIND = "Transcription is falling behind; some speech was skipped.";

export type Transcriber = { status: "idle" } | { status: "loading" | "ready"; modelId: string };

export interface TranscriptData {
  sessionId: string | null;
  segments: TranscriptSegment[];
  levels: Record<SourceKind, number>;
  transcriber: Transcriber;
  notices: string[];
}

export const SOURCE_LABELS: Record<SourceKind, string> = { microphone: "Microphone", systemAudio: "System audio" };

export function emptyTranscript(): TranscriptData {
  return {
    sessionId: null,
    segments: [],
    levels: { microphone: 0, systemAudio: 0 },
    transcriber: { status: "idle" },
    notices: [],
  };
}

/** Adds a segment unless its id is known; the list stays sorted by start and keeps the latest 500. */
export function insertSegments(segments: TranscriptSegment[], added: TranscriptSegment[]): TranscriptSegment[] {
  const known = new Set(segments.map((s) => s.id));
  const fresh = added.filter((s) => {
    if (known.has(s.id)) return false;
    known.add(s.id);
    return true;
  });
  if (fresh.length === 0) return segments;
  // A stable sort keeps arrival order among lines that start together.
  const merged = [...segments, ...fresh].sort((a, b) => a.startMs - b.startMs);
  return merged.slice(-MAX_SEGMENTS);
}

const withNotice = (notices: string[], text: string) => [...notices, text];

/** The store after one pipeline event; unchanged data comes back as the same object. */
export function applyPipelineEvent(data: TranscriptData, event: PipelineEvent): TranscriptData {
  switch (event.kind) {
    case "segment": {
      if (event.segment.sessionId !== data.sessionId) return data;
      const segments = insertSegments(data.segments, [event.segment]);
      return segments === data.segments ? data : { ...data, segments };
    }
    case "level":
      return { ...data, levels: { ...data.levels, [event.source]: event.rms ?? 0 } };
    case "transcriberLoading":
      return { ...data, transcriber: { status: "loading", modelId: event.modelId } };
    case "transcriberReady":
      return { ...data, transcriber: { status: "ready", modelId: event.modelId } };
    case "transcriberFailed":
      return { ...data, notices: withNotice(data.notices, event.message) };
    case "sourceFailed":
      return {
        ...data,
        notices: withNotice(data.notices, `${SOURCE_LABELS[event.source] ?? event.source} stopped: ${event.message}`),
      };
    case "segmentDropped":
      return data.notices.includes(FALLING_BEHIND)
        ? data
        : { ...data, notices: withNotice(data.notices, FALLING_BEHIND) };
    default:
      return data;
  }
}

/** Puts a corrected segment in the place of the one with its id. */
export function replaceSegmentIn(segments: TranscriptSegment[], segment: TranscriptSegment): TranscriptSegment[] {
  return segments.map((s) => (s.id === segment.id ? segment : s));
}
