// One practice session: the questions, the answer (typed or recorded) and the feedback on it.
import { useEffect, useState } from "react";
import { events, practiceApi, sessionApi } from "../../bridge";
import type { PracticeItem } from "../../bridge/practice";
import { textsOf } from "../../components/replyLists";
import { useSingleAction } from "../../components/singleAction";
import { useAppStore, useAppStoreApi } from "../../stores/appStore";
import { useTranscript } from "../../stores/transcriptStore";
import {
  ANSWER_CUT_NOTE,
  MAX_ANSWER_CHARS,
  answerChanged,
  feedbackState,
  itemTooltip,
  replaceItem,
  scoreTone,
} from "./practiceRules";
import { ErrorLine } from "../../components/ErrorLine";
import { Spinner } from "../../components/Spinner";

type Action = "record" | "stop" | "save" | "feedback";

export function PracticeSessionView({ sessionId, onBack }: { sessionId: string; onBack: () => void }) {
  const [items, setItems] = useState<PracticeItem[] | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [index, setIndex] = useState(0);
  const [box, setBox] = useState("");
  const { busy, error, run: guarded } = useSingleAction<Action>();
  const storeApi = useAppStoreApi();
  const recording = useAppStore(
    (s) => s.session?.mode === "practice" && (s.session.status === "active" || s.session.status === "paused"),
  );

  useEffect(() => {
    practiceApi.getPractice(sessionId).then(setItems, (e: Error) => setLoadError(e.message));
  }, [sessionId]);

  // A recording ended without Stop (the copilot's End, the end shortcut) still stores its answer.
  useEffect(
    () => events.onPracticeAnswerRecorded((next) => setItems((list) => (list ? replaceItem(list, next) : list))),
    [],
  );

  const item = items?.[index] ?? null;
  // The box follows the current item's saved answer, set while rendering: an effect would show the
  // box empty (and "Save answer" with it) for a frame first.
  const saved = { id: item?.id, answer: item?.answer ?? "" };
  const [boxFollows, setBoxFollows] = useState(saved);
  if (saved.id !== boxFollows.id || saved.answer !== boxFollows.answer) {
    setBoxFollows(saved);
    setBox(saved.answer);
  }

  if (loadError !== null) return <p className="error-text" role="alert">{loadError}</p>;
  if (items === null) return <p className="muted">Loading…</p>;

  // One call at a time; the item it returns replaces the shown one.
  const run = (kind: Action, call: () => Promise<PracticeItem | null>) =>
    guarded(kind, async () => {
      const next = await call();
      if (next) setItems((list) => (list ? replaceItem(list, next) : list));
    });

  const record = (target: PracticeItem) =>
    run("record", async () => {
      await practiceApi.startRecording(target.id);
      // The session event follows; reading the snapshot now shows the recording without waiting for it.
      storeApi.getState().setSession(await sessionApi.getSession());
      return null;
    });

  return (
    <div className="career-page rehearsal practice-session">
      <header className="page-header">
        <button type="button" className="secondary" disabled={recording} onClick={onBack}>
          All practice
        </button>
      </header>
      {items.length === 0 || item === null ? (
        <p className="muted">This practice session has no questions.</p>
      ) : (
        <>
          <nav className="question-buttons" aria-label="Questions">
            {items.map((it, i) => (
              <button
                key={it.id}
                type="button"
                className={`question-button${it.score !== null ? ` score-${scoreTone(it.score)}` : ""}${
                  i === index ? " current" : ""
                }`}
                aria-current={i === index || undefined}
                title={itemTooltip(it)}
                disabled={recording}
                onClick={() => setIndex(i)}
              >
                {it.score !== null ? it.score : i + 1}
              </button>
            ))}
          </nav>
          <section className="card">
            <p className="muted">
              Question {index + 1} of {items.length} · {item.category}
            </p>
            <h2 className="question-text">{item.question}</h2>
            {item.focus ? <p className="muted">A strong answer covers: {item.focus}</p> : null}
          </section>
          <section className="card">
            <h2>Your answer</h2>
            {recording ? (
              <RecordingBox
                stopping={busy === "stop"}
                onStop={() => void run("stop", practiceApi.stopRecording)}
              />
            ) : (
              <>
                <button
                  type="button"
                  className="secondary"
                  title="Answer out loud; Orvane transcribes your microphone on this PC"
                  disabled={busy !== null}
                  onClick={() => void record(item)}
                >
                  <Spinner on={busy === "record"} />
                  {item.answer ? "Record again" : "Record answer"}
                </button>
                <textarea
                  aria-label="Your answer"
                  placeholder="Record your answer, or type it here."
                  maxLength={MAX_ANSWER_CHARS}
                  rows={7}
                  value={box}
                  onChange={(e) => setBox(e.target.value)}
                />
                {item.answerCut && !answerChanged(box, item) ? <p className="muted">{ANSWER_CUT_NOTE}</p> : null}
              </>
            )}
            <ErrorLine message={error} />
            <AnswerActions
              item={item}
              box={box}
              busy={busy}
              recording={recording}
              onSave={() => void run("save", () => practiceApi.saveAnswer(item.id, box))}
              onFeedback={() => void run("feedback", () => practiceApi.requestFeedback(item.id))}
              onMove={(step) => setIndex((i) => Math.min(items.length - 1, Math.max(0, i + step)))}
              index={index}
              count={items.length}
            />
          </section>
          {item.feedback ? <FeedbackCard item={item} /> : null}
        </>
      )}
    </div>
  );
}

function RecordingBox({ stopping, onStop }: { stopping: boolean; onStop: () => void }) {
  const heard = useTranscript((s) =>
    s.segments
      .map((seg) => seg.text)
      .filter((t) => t.trim() !== "")
      .join(" "),
  );
  return (
    <>
      <button type="button" className="danger" disabled={stopping} onClick={onStop}>
        {stopping ? (
          <>
            <Spinner /> Finishing…
          </>
        ) : (
          "Stop"
        )}
      </button>
      <div className="recording-box" aria-live="polite">
        <p className="muted">Recording from your microphone…</p>
        <p>{heard || "Start speaking."}</p>
      </div>
    </>
  );
}

interface ActionProps {
  item: PracticeItem;
  box: string;
  busy: Action | null;
  recording: boolean;
  index: number;
  count: number;
  onSave: () => void;
  onFeedback: () => void;
  onMove: (step: number) => void;
}

function AnswerActions({ item, box, busy, recording, index, count, onSave, onFeedback, onMove }: ActionProps) {
  const feedback = feedbackState(box, item, busy !== null || recording);
  return (
    <div className="button-row">
      <button
        type="button"
        className="icon-button"
        aria-label="Previous question"
        disabled={recording || index === 0}
        onClick={() => onMove(-1)}
      >
        ‹
      </button>
      {!recording && answerChanged(box, item) ? (
        <button type="button" className="secondary" disabled={busy !== null} onClick={onSave}>
          <Spinner on={busy === "save"} />
          Save answer
        </button>
      ) : null}
      <button
        type="button"
        className="primary"
        disabled={!feedback.enabled}
        title={feedback.reason}
        onClick={onFeedback}
      >
        <Spinner on={busy === "feedback"} />
        {item.feedback ? "Get new feedback" : "Get feedback"}
      </button>
      <button
        type="button"
        className="icon-button"
        aria-label="Next question"
        disabled={recording || index >= count - 1}
        onClick={() => onMove(1)}
      >
        ›
      </button>
    </div>
  );
}

function FeedbackCard({ item }: { item: PracticeItem }) {
  const f = item.feedback!;
  const score = item.score ?? (typeof f.score === "number" ? f.score : 0);
  const lists: [string, string[]][] = [
    ["What worked", textsOf(f.strengths)],
    ["Improve", textsOf(f.improvements)],
  ];
  const after: [string, string[]][] = [
    ["Talking points", textsOf(f.talkingPoints)],
    ["Based on your resume facts", textsOf(f.evidenceUsed)],
  ];
  const listSection = ([title, entries]: [string, string[]]) =>
    entries.length > 0 ? (
      <div key={title} className="feedback-list">
        <h3>{title}</h3>
        <ul>
          {entries.map((entry, i) => (
            <li key={i}>{entry}</li>
          ))}
        </ul>
      </div>
    ) : null;
  return (
    <section className="card feedback" aria-label="Feedback">
      <p className={`score-line score-${scoreTone(score)}`}>
        <strong>{score}</strong> / 10
      </p>
      {typeof f.summary === "string" ? <p>{f.summary}</p> : null}
      {lists.map(listSection)}
      {typeof f.modelAnswer === "string" && f.modelAnswer !== "" ? (
        <div>
          <h3>Model answer</h3>
          <p className="preserve-lines">{f.modelAnswer}</p>
        </div>
      ) : null}
      {after.map(listSection)}
      {typeof f.followUpQuestion === "string" && f.followUpQuestion !== "" ? (
        <p className="muted">Likely follow-up: {f.followUpQuestion}</p>
      ) : null}
    </section>
  );
}
