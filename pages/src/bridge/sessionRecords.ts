// Stored sessions: the list, their transcripts and live answers, transcript edits and deletion.
import { invoke } from "./client";
import type { LiveAnswer, SessionSummary, TranscriptSegment } from "./types";

export const listSessions = () => invoke<SessionSummary[]>("list_sessions");
export const getTranscript = (sessionId: string) => invoke<TranscriptSegment[]>("get_transcript", { sessionId });
export const updateTranscriptSegment = (id: string, text: string) =>
  invoke<TranscriptSegment>("update_transcript_segment", { id, text });
export const deleteSession = (id: string) => invoke<null>("delete_session", { id });
export const getLiveAnswers = (sessionId: string) => invoke<LiveAnswer[]>("get_live_answers", { sessionId });
