// Practice: generate questions for a saved job, answer them by voice or typing, get scored feedback.
import { useCallback, useEffect, useState } from "react";
import { jobsApi, practiceApi } from "../../bridge";
import { ChoiceSelect } from "../../components/ChoiceSelect";
import { JobSelect } from "../../components/JobSelect";
import type { Job } from "../../bridge";
import type { PracticeSummary } from "../../bridge/practice";
import { useSingleAction } from "../../components/singleAction";
import { useAppStore } from "../../stores/appStore";
import { ErrorLine } from "../../components/ErrorLine";
import "../career.css";
import "./rehearsal.css";
import {
  DIFFICULTY_CHOICES,
  FOCUS_CHOICES,
  averageText,
  clampQuestionCount,
  practiceJobLabel,
  practiceLine,
  scoreTone,
} from "./practiceRules";
import { PracticeSessionView } from "./PracticeSessionView";
import { DeleteButton } from "../../components/DeleteButton";
import { PageHeader } from "../../components/PageHeader";
import { Spinner } from "../../components/Spinner";

export const deleteQuestion = (title: string) => `Delete this practice session (${title})?`;

export default function PracticePage() {
  const [openId, setOpenId] = useState<string | null>(null);
  if (openId !== null) return <PracticeSessionView sessionId={openId} onBack={() => setOpenId(null)} />;
  return <PracticeList onOpen={setOpenId} />;
}

function PracticeList({ onOpen }: { onOpen: (id: string) => void }) {
  const [sessions, setSessions] = useState<PracticeSummary[] | null>(null);
  const { busy: deleting, error, setError, run } = useSingleAction<"delete">();

  const reload = useCallback(() => {
    practiceApi.listPractice().then(
      (list) => {
        setSessions(list);
        setError(null);
      },
      (e: Error) => setError(e.message),
    );
  }, [setError]);
  useEffect(reload, [reload]);

  const remove = (s: PracticeSummary) => {
    if (deleting !== null || !window.confirm(deleteQuestion(s.title))) return;
    void run("delete", async () => {
      await practiceApi.deletePractice(s.id);
      reload();
    });
  };

  return (
    <div className="career-page rehearsal practice-page">
      <PageHeader
        title="Practice"
        line={
          <>
            Answer realistic questions for your role out loud, then get a score, specific improvements and a model
            answer built from your own experience.
          </>
        }
      />
      <NewPracticeForm onCreated={onOpen} />
      <section className="card">
        <h2>History</h2>
        <ErrorLine message={error} />
        {sessions === null ? null : sessions.length === 0 ? (
          <p className="muted">Your practice sessions will appear here.</p>
        ) : (
          <ul className="plain-list" aria-label="Practice sessions">
            {sessions.map((s) => (
              <li key={s.id} className="list-row">
                <button type="button" className="row-open" onClick={() => onOpen(s.id)}>
                  <span className="row-title">{s.title}</span>
                  <span className="muted">{practiceLine(s)}</span>
                </button>
                {s.averageScore !== null ? (
                  <span className={`score score-${scoreTone(s.averageScore)}`}>{averageText(s.averageScore)}</span>
                ) : null}
                <DeleteButton
                  label="Delete practice session"
                  disabled={deleting !== null}
                  onClick={() => void remove(s)}
                />
              </li>
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}

function NewPracticeForm({ onCreated }: { onCreated: (id: string) => void }) {
  const setPage = useAppStore((s) => s.setPage);
  const [jobs, setJobs] = useState<Job[] | null>(null);
  const [jobId, setJobId] = useState("");
  const [focus, setFocus] = useState("mixed");
  const [difficulty, setDifficulty] = useState("medium");
  const [count, setCount] = useState("5");
  const { busy: running, error, setError, run } = useSingleAction<"generate">();

  useEffect(() => {
    jobsApi.listJobs().then(
      (list) => {
        setJobs(list);
        setJobId(list[0]?.id ?? "");
      },
      (e: Error) => {
        setJobs([]);
        setError(e.message);
      },
    );
  }, [setError]);

  const changeCount = (raw: string) => setCount(raw.trim() === "" ? "" : String(clampQuestionCount(raw)));

  const generate = async () => {
    if (!jobId) return;
    await run("generate", async () => {
      const created = await practiceApi.createPractice({ jobId, focus, difficulty, count: clampQuestionCount(count) });
      onCreated(created.sessionId);
    });
  };

  if (jobs === null) return null;
  return (
    <section className="card">
      <ErrorLine message={error} />
      {jobs.length === 0 ? (
        <>
          <p>Add the job you're preparing for first.</p>
          <button type="button" className="primary" onClick={() => setPage("job")}>
            Add a job
          </button>
        </>
      ) : (
        <>
          <h2>New practice</h2>
          <div className="form-grid">
            <label className="field">
              <span>Job</span>
              <JobSelect jobs={jobs} value={jobId} label={practiceJobLabel} onChange={setJobId} />
            </label>
            <label className="field">
              <span>Questions</span>
              <ChoiceSelect value={focus} choices={FOCUS_CHOICES} onChange={setFocus} />
            </label>
            <label className="field">
              <span>Difficulty</span>
              <ChoiceSelect value={difficulty} choices={DIFFICULTY_CHOICES} onChange={setDifficulty} />
            </label>
            <label className="field">
              <span>How many</span>
              <input
                type="number"
                min={1}
                max={10}
                value={count}
                onChange={(e) => changeCount(e.target.value)}
                onBlur={() => setCount(String(clampQuestionCount(count)))}
              />
            </label>
          </div>
          <button
            type="button"
            className="primary"
            disabled={running !== null || !jobId}
            onClick={() => void generate()}
          >
            <Spinner on={running !== null} />
            Generate questions
          </button>
        </>
      )}
    </section>
  );
}
