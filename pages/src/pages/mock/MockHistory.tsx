// The saved mock interviews, newest first; choosing one opens it for replay or to go on.
import { historyLine, historyRound, type MockSession } from "./mockRules";

export function MockHistory({ sessions, onOpen }: { sessions: MockSession[]; onOpen: (s: MockSession) => void }) {
  return (
    <section className="card" aria-label="Mock interview history">
      <h2>Mock Interview History ({sessions.length})</h2>
      {sessions.length === 0 ? (
        <p className="muted">Your completed and in-progress mock interviews appear here for replay and review.</p>
      ) : (
        <ul className="plain-list">
          {sessions.map((s) => (
            <li key={s.id} className="list-row">
              <button type="button" className="row-open" onClick={() => onOpen(s)}>
                <span className="row-title">{s.role}</span>
                <span>{historyRound(s.interviewType)}</span>
                <span className="muted">{historyLine(s)}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
