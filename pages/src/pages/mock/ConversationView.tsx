// An open mock interview: its turns, the interviewer's hint and the answer box, or the finished
// interview's report button.
import { useEffect, useRef } from "react";
import { elapsedText, roundLabel, type MockSession } from "./mockRules";
import { Spinner } from "../../components/Spinner";

export type MockAction = "start" | "turn" | "report";

interface ConversationProps {
  session: MockSession;
  hint: string;
  box: string;
  paused: boolean;
  busy: MockAction | null;
  dictating: boolean;
  onBack: () => void;
  onBox: (text: string, typed: boolean) => void;
  onSubmit: () => void;
  onDictation: () => void;
  onReport: () => void;
}

export function ConversationView(p: ConversationProps) {
  const { session } = p;
  const endRef = useRef<HTMLDivElement>(null);
  // Chromium's scrollIntoView returns a promise, which must not become the effect's cleanup.
  useEffect(() => {
    void endRef.current?.scrollIntoView?.({ block: "end" });
  }, [session.turns.length]);
  return (
    <section className="card mock-conversation">
      <div className="button-row">
        <div>
          <h2>{session.company ? `${session.role} · ${session.company}` : session.role}</h2>
          <p className="muted">
            {roundLabel(session.interviewType)} Interview · {session.experienceLevel} level
          </p>
        </div>
        <span className="mock-timer" aria-label="Interview time">
          {elapsedText(session.elapsedSeconds)}
        </span>
        {p.paused ? <span className="paused-mark">PAUSED</span> : null}
        <button type="button" className="secondary" onClick={p.onBack}>
          All Mock Sessions
        </button>
      </div>
      {session.turns.map((turn, i) => (
        <article key={i} className={`turn ${turn.speaker}`}>
          <p className="turn-speaker">
            {turn.speaker === "interviewer" ? "AI Interviewer" : "You (Candidate)"}
            {turn.questionCategory ? <span className="muted"> · {turn.questionCategory}</span> : null}
          </p>
          {turn.quickFeedback ? (
            <p className="muted">
              <strong>Coach note on previous answer:</strong> {turn.quickFeedback}
            </p>
          ) : null}
          <p className="preserve-lines">{turn.text}</p>
        </article>
      ))}
      <div ref={endRef} />
      {session.completed ? (
        <div className="mock-complete">
          <h3>Mock Interview Complete</h3>
          <p>Generate your detailed 7-point Performance Report with suggested improved answers.</p>
          <button type="button" className="primary" disabled={p.busy !== null} onClick={p.onReport}>
            <Spinner on={p.busy === "report"} />
            Generate Performance Report
          </button>
        </div>
      ) : (
        <>
          {p.hint ? (
            <p className="muted">
              <strong>Interviewer Hint:</strong> {p.hint}
            </p>
          ) : null}
          <textarea
            aria-label="Your answer"
            placeholder="Speak using the microphone button or type your answer here..."
            rows={5}
            value={p.box}
            disabled={p.paused}
            onChange={(e) => {
              // Pasted or dropped text is not typing: it says nothing about when the answer began.
              const kind = (e.nativeEvent as InputEvent).inputType ?? "";
              p.onBox(e.target.value, kind !== "" && !kind.includes("Paste") && kind !== "insertFromDrop");
            }}
          />
          <div className="button-row">
            <button type="button" className="secondary" disabled={p.paused} onClick={p.onDictation}>
              {p.dictating ? "Stop Voice Dictation" : "Speak Answer (Voice-to-Text)"}
            </button>
            <button
              type="button"
              className="primary"
              disabled={p.paused || p.busy !== null || p.box.trim() === ""}
              onClick={p.onSubmit}
            >
              {p.busy === "turn" ? (
                <>
                  <Spinner /> Interviewer thinking…
                </>
              ) : (
                "Submit Answer"
              )}
            </button>
          </div>
        </>
      )}
    </section>
  );
}

