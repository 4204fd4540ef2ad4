// Past sessions: the list on the left, the chosen session's transcript and answers on the right.
import { useCallback, useEffect, useRef, useState } from "react";
import { sessionRecordsApi } from "../../bridge";
import type { LiveAnswer, SessionSummary, TranscriptSegment } from "../../bridge";
import { useSingleAction } from "../../components/singleAction";
import { TranscriptList } from "../../components/TranscriptList";
import { useAppStore } from "../../stores/appStore";
import { replaceSegmentIn } from "../../stores/transcript";
import { answerQuestion, answerText, sessionLineText, sessionStartText } from "./sessionRows";
import { ErrorLine } from "../../components/ErrorLine";
import "./sessions.css";
import { DeleteButton } from "../../components/DeleteButton";
import { PageHeader } from "../../components/PageHeader";

export const DELETE_QUESTION = "Delete this session and its transcript from this PC? This cannot be undone.";

export default function SessionsPage() {
  const liveStatus = useAppStore((s) => s.session?.status);
  const [sessions, setSessions] = useState<SessionSummary[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [chosen, setChosen] = useState<string | null>(null);
  const [segments, setSegments] = useState<TranscriptSegment[]>([]);
  const [answers, setAnswers] = useState<LiveAnswer[]>([]);
  // One delete at a time. Its start leaves the alert line alone: a transcript that failed to load
  // still says so while another session is deleted.
  const showDeleteFailure = useCallback((message: string | null) => {
    if (message !== null) setError(message);
  }, []);
  const { busy: deleting, run: runDelete } = useSingleAction<string>(showDeleteFailure);
  // The session whose transcript the right column should show; older replies are dropped.
  const chosenRef = useRef<string | null>(null);

  const reload = useCallback(() => {
    sessionRecordsApi.listSessions().then(
      (list) => setSessions(list),
      (e: Error) => setError(e.message),
    );
  }, []);

  useEffect(reload, [reload, liveStatus]);

  const choose = (id: string) => {
    chosenRef.current = id;
    setChosen(id);
    setSegments([]);
    setAnswers([]);
    setError(null);
    sessionRecordsApi.getTranscript(id).then(
      (list) => chosenRef.current === id && setSegments(list),
      (e: Error) => chosenRef.current === id && setError(e.message),
    );
    sessionRecordsApi.getLiveAnswers(id).then(
      (list) => chosenRef.current === id && setAnswers(list),
      () => {},
    );
  };

  const remove = async (id: string) => {
    if (deleting !== null || !window.confirm(DELETE_QUESTION)) return;
    await runDelete(id, async () => {
      await sessionRecordsApi.deleteSession(id);
      if (chosenRef.current === id) {
        chosenRef.current = null;
        setChosen(null);
        setSegments([]);
        setAnswers([]);
      }
      reload();
    });
  };

  return (
    <div className="sessions-page">
      <PageHeader
        title="Interview Sessions"
        line="Saved only on this PC. Click a line in a transcript to correct it."
      />
      <ErrorLine message={error} />
      {sessions === null ? (
        error ? null : <p className="muted">Loading…</p>
      ) : sessions.length === 0 ? (
        <section className="card">
          <h2>No sessions yet</h2>
          <p className="muted">Sessions you run from the Live Copilot page appear here.</p>
        </section>
      ) : (
        <div className="sessions-columns">
          <ul className="session-list" aria-label="Sessions">
            {sessions.map((s) => (
              <li key={s.id} className={s.id === chosen ? "session-item current" : "session-item"}>
                <button
                  type="button"
                  className="session-choose"
                  aria-current={s.id === chosen || undefined}
                  onClick={() => choose(s.id)}
                >
                  <span className="session-start">{sessionStartText(s)}</span>
                  <span className="session-line muted">{sessionLineText(s)}</span>
                </button>
                <DeleteButton label="Delete session" disabled={deleting !== null} onClick={() => void remove(s.id)} />
              </li>
            ))}
          </ul>
          <section className="session-detail" aria-label="Session transcript">
            {chosen === null ? (
              <p className="muted">Select a session to read its transcript.</p>
            ) : (
              <>
                <TranscriptList
                  segments={segments}
                  follow={false}
                  empty="Nothing was transcribed in this session."
                  onSegmentSaved={(saved) => setSegments((list) => replaceSegmentIn(list, saved))}
                />
                {answers.length > 0 ? (
                  <section className="answers">
                    <h2>Copilot answers ({answers.length})</h2>
                    {answers.map((a) => (
                      <article key={a.id} className="answer">
                        <p className="answer-question">Q: {answerQuestion(a)}</p>
                        <p className="answer-text">{answerText(a)}</p>
                      </article>
                    ))}
                  </section>
                ) : null}
              </>
            )}
          </section>
        </div>
      )}
    </div>
  );
}
