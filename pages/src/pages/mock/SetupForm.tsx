// The mock interview set-up: the job context, level, role, company, round type and question count.
import type { Job } from "../../bridge";
import { ChoiceSelect } from "../../components/ChoiceSelect";
import { JobSelect } from "../../components/JobSelect";
import { EXPERIENCE_LEVELS, QUESTION_COUNTS, ROUND_TYPES, type MockForm } from "./mockRules";
import { Spinner } from "../../components/Spinner";

interface SetupProps {
  jobs: Job[];
  form: MockForm;
  busy: boolean;
  /** False until the history has been read: a new interview is saved into it. */
  canSave: boolean;
  onChange: (form: MockForm) => void;
  onStart: () => void;
}

export function SetupForm({ jobs, form, busy, canSave, onChange, onStart }: SetupProps) {
  const chooseJob = (id: string) => {
    const job = jobs.find((j) => j.id === id);
    onChange(job ? { ...form, jobId: id, role: job.title, company: job.company ?? "" } : { ...form, jobId: "" });
  };
  return (
    <section className="card">
      <h2>Configure Mock Interview</h2>
      <div className="form-grid">
        <label className="field">
          <span>Use saved Job Context</span>
          <JobSelect jobs={jobs} value={form.jobId} none="Custom role below" onChange={chooseJob} />
        </label>
        <label className="field">
          <span>Experience Level</span>
          <ChoiceSelect
            value={form.experienceLevel}
            choices={EXPERIENCE_LEVELS}
            onChange={(experienceLevel) => onChange({ ...form, experienceLevel })}
          />
        </label>
        <label className="field">
          <span>Target Role Title</span>
          <input value={form.role} onChange={(e) => onChange({ ...form, role: e.target.value })} />
        </label>
        <label className="field">
          <span>Company (Optional)</span>
          <input
            placeholder="e.g. Stripe, Microsoft"
            value={form.company}
            onChange={(e) => onChange({ ...form, company: e.target.value })}
          />
        </label>
      </div>
      <h3>Select Interview Round Type</h3>
      <div className="choice-cards">
        {ROUND_TYPES.map((r) => (
          <button
            key={r.id}
            type="button"
            className="choice-card"
            aria-pressed={form.interviewType === r.id}
            onClick={() => onChange({ ...form, interviewType: r.id })}
          >
            <strong>{r.label}</strong>
            <br />
            <span className="muted">{r.description}</span>
          </button>
        ))}
      </div>
      <div className="button-row">
        <label>
          Number of questions:{" "}
          <ChoiceSelect
            value={form.count}
            choices={QUESTION_COUNTS}
            onChange={(count) => onChange({ ...form, count })}
          />
        </label>
        <button
          type="button"
          className="primary"
          disabled={busy || !canSave || form.role.trim() === ""}
          onClick={onStart}
        >
          <Spinner on={busy} />
          Start Voice Mock Interview
        </button>
      </div>
    </section>
  );
}

