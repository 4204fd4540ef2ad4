// The target job in the editor: its fields, saving, the live copilot choice and its match analysis.
import type { JobDraft } from "../../bridge/jobs";
import { clip } from "../../components/clip";
import { canAnalyze, COMPANY_LIMIT, DESCRIPTION_LIMIT, TITLE_LIMIT, type MatchView } from "./jobRules";
import { Spinner } from "../../components/Spinner";

interface JobEditorProps {
  job: JobDraft;
  onChange(job: JobDraft): void;
  /** The live copilot's job id; undefined while settings aren't loaded. */
  liveJobId: string | null | undefined;
  busy: { saving: boolean; analyzing: boolean; reading: boolean; settingLive: boolean };
  /** False until the stored analyses have been read: a new analysis is saved among them. */
  canStoreAnalysis: boolean;
  onSave(): void;
  onAnalyze(): void;
  onFromFile(): void;
  onToggleLive(): void;
  match: MatchView | null;
}


export function JobEditor({ job, onChange, liveJobId, busy, canStoreAnalysis, onSave, onAnalyze, onFromFile, onToggleLive, match }: JobEditorProps) {
  const isLive = job.id !== null && job.id === liveJobId;
  return (
    <section className="card job-editor" aria-label="Job editor">
      <label className="field">
        <span>Job title</span>
        <input type="text" value={job.title} onChange={(e) => onChange({ ...job, title: clip(e.target.value, TITLE_LIMIT) })} />
      </label>
      <label className="field">
        <span>Company</span>
        <input
          type="text"
          value={job.company}
          onChange={(e) => onChange({ ...job, company: clip(e.target.value, COMPANY_LIMIT) })}
        />
      </label>
      <div className="field">
        <div className="field-head">
          <label htmlFor="job-description">Job description</label>
          <button type="button" className="secondary small" disabled={busy.reading} onClick={onFromFile}>
            <Spinner on={busy.reading} />
            From file
          </button>
        </div>
        <textarea
          id="job-description"
          rows={10}
          placeholder="Paste the full job description here (responsibilities, required tech stack, interview rounds)..."
          value={job.description}
          onChange={(e) => onChange({ ...job, description: clip(e.target.value, DESCRIPTION_LIMIT) })}
        />
      </div>
      <div className="button-row">
        <button type="button" className="secondary" disabled={busy.saving} onClick={onSave}>
          {busy.saving ? "Saving…" : "Save context"}
        </button>
        <button
          type="button"
          className="primary"
          disabled={busy.analyzing || !canStoreAnalysis || !canAnalyze(job.description)}
          onClick={onAnalyze}
        >
          {busy.analyzing ? "Analyzing…" : "Analyze match"}
        </button>
        {job.id !== null && liveJobId !== undefined ? (
          <button
            type="button"
            className={isLive ? "secondary live-job current" : "secondary live-job"}
            aria-pressed={isLive}
            disabled={busy.settingLive}
            onClick={onToggleLive}
          >
            {isLive ? "Current Live Copilot Job" : "Set as Live Copilot Job"}
          </button>
        ) : null}
      </div>
      {match ? <MatchResult match={match} /> : null}
    </section>
  );
}

function Chips({ label, items }: { label: string; items: string[] }) {
  return (
    <div className="match-block">
      <h3>{label}</h3>
      <ul className="chips" aria-label={label}>
        {items.map((item, i) => (
          <li key={`${item}-${i}`} className="chip">
            {item}
          </li>
        ))}
      </ul>
    </div>
  );
}

function MatchResult({ match }: { match: MatchView }) {
  return (
    <section className="match-result" aria-label="Match analysis">
      <div className="match-score">
        <span className="score">{match.score}</span>
        <span className="score-label">{match.label}</span>
      </div>
      <p>{match.summary}</p>
      <div className="match-block">
        <h3>Interview Difficulty</h3>
        <p>{match.difficulty}</p>
      </div>
      <Chips label="Matched Skills" items={match.matched} />
      <Chips label="Focus Areas & Gaps" items={match.gaps} />
      <div className="match-block">
        <h3>Likely Interview Questions</h3>
        <ol className="likely-questions">
          {match.questions.map((q, i) => (
            <li key={i}>
              <p className="question">{q.question}</p>
              <p className="muted">{q.prepTip}</p>
            </li>
          ))}
        </ol>
      </div>
    </section>
  );
}
