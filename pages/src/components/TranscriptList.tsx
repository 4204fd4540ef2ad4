// Transcript lines with their time and source; a click on a line's text corrects it in place.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { sessionRecordsApi } from "../bridge";
import type { TranscriptSegment } from "../bridge";
import { durationText } from "./duration";
import { PencilIcon } from "./icons";

/** Below this a line the user hasn't corrected is marked as possibly misheard. */
export const LOW_CONFIDENCE = 0.6;

export const isLowConfidence = (s: TranscriptSegment) =>
  !s.corrected && s.confidence !== null && s.confidence < LOW_CONFIDENCE;

const BADGES = {
  microphone: { text: "Mic", label: "From your microphone" },
  systemAudio: { text: "System", label: "From your speakers" },
} as const;

interface Props {
  segments: TranscriptSegment[];
  follow?: boolean;
  empty: string;
  onSegmentSaved?: (segment: TranscriptSegment) => void;
}

export function TranscriptList({ segments, follow = true, empty, onSegmentSaved }: Props) {
  const [editing, setEditing] = useState<string | null>(null);
  const listRef = useRef<HTMLOListElement>(null);

  // A full list keeps its length as lines come and go, so the newest line's id is followed too.
  const newestId = segments.at(-1)?.id;
  useEffect(() => {
    const list = listRef.current;
    if (follow && list) list.scrollTop = list.scrollHeight;
  }, [follow, segments.length, newestId]);

  if (segments.length === 0) return <p className="transcript-empty muted">{empty}</p>;
  return (
    <ol className="transcript-list" ref={listRef}>
      {segments.map((segment) => (
        <li className="transcript-line" key={segment.id}>
          <span className="line-time">{durationText(segment.startMs)}</span>
          <span className={`source-badge ${segment.source}`} aria-label={BADGES[segment.source].label}>
            {BADGES[segment.source].text}
          </span>
          {editing === segment.id ? (
            <LineEditor
              segment={segment}
              onClose={() => setEditing(null)}
              onSaved={(saved) => {
                setEditing(null);
                onSegmentSaved?.(saved);
              }}
            />
          ) : (
            <button
              type="button"
              className={isLowConfidence(segment) ? "line-text low-confidence" : "line-text"}
              aria-label={isLowConfidence(segment) ? "Low confidence, edit transcript" : "Edit transcript"}
              onClick={() => setEditing(segment.id)}
            >
              {segment.text}
              {segment.corrected ? <span className="edited-mark"> (edited)</span> : null}
              <PencilIcon />
            </button>
          )}
        </li>
      ))}
    </ol>
  );
}

function LineEditor({
  segment,
  onClose,
  onSaved,
}: {
  segment: TranscriptSegment;
  onClose: () => void;
  onSaved: (segment: TranscriptSegment) => void;
}) {
  const [text, setText] = useState(segment.text);
  const [error, setError] = useState<string | null>(null);
  // Enter saves and then the field loses focus; the second save must not call again.
  const saving = useRef(false);
  const closed = useRef(false);

  const save = async () => {
    if (saving.current || closed.current) return;
    if (text.trim() === segment.text) {
      closed.current = true;
      onClose();
      return;
    }
    saving.current = true;
    try {
      const saved = await sessionRecordsApi.updateTranscriptSegment(segment.id, text);
      closed.current = true;
      onSaved(saved);
    } catch (e) {
      setError((e as Error).message);
    } finally {
      saving.current = false;
    }
  };

  // The editor's keys stop here: the page's own Enter and Escape (the copilot's approve, dismiss
  // or hide) would act on something else once the editor has closed.
  const onKeyDown = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key === "Enter" && !e.shiftKey) {
      e.preventDefault();
      e.stopPropagation();
      void save();
    } else if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      closed.current = true;
      onClose();
    }
  };

  return (
    <div className="line-editor">
      <textarea
        rows={2}
        autoFocus
        aria-label="Edit transcript line"
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={onKeyDown}
        onBlur={() => void save()}
      />
      {error ? <p className="error-text">{error}</p> : null}
    </div>
  );
}
