// The learning roadmap: a study plan from the service built on the resume, a target job and the
// latest mock interview report, with topics and daily tasks the candidate ticks off.
import { useEffect, useRef, useState } from "react";
import { careerServiceApi, jobsApi, roadmapApi } from "../../bridge";
import { ChoiceSelect } from "../../components/ChoiceSelect";
import { JobSelect } from "../../components/JobSelect";
import type { Job } from "../../bridge";
import { listOf as list } from "../../components/replyLists";
import { useSingleAction } from "../../components/singleAction";
import { useStoredList } from "../../components/storedList";
import { useAppStore } from "../../stores/appStore";
import { candidateContextText, readCandidate } from "../mock/candidateContext";
import { REPORTS_KEY } from "../mock/mockRules";
import { ErrorLine } from "../../components/ErrorLine";
import { onEnter } from "../../components/onEnter";
import "../career.css";
import "../practice/rehearsal.css";
import {
  DEFAULT_ROLE,
  HORIZON_WEEKS,
  ROADMAP_KEY,
  addTopic,
  profileSkills,
  progressText,
  readRoadmap,
  reportSummary,
  roadmapJobLabel,
  roadmapRequest,
  taskKey,
  toggleTask,
  toggleTopic,
  type Roadmap,
} from "./roadmapRules";
import { PageHeader } from "../../components/PageHeader";
import { Spinner } from "../../components/Spinner";

export default function RoadmapPage() {
  const [jobs, setJobs] = useState<Job[]>([]);
  const [jobId, setJobId] = useState("");
  const [role, setRole] = useState(DEFAULT_ROLE);
  const [weeks, setWeeks] = useState(4);
  const [goals, setGoals] = useState("");
  const stored = useStoredList(ROADMAP_KEY, readRoadmap, null);
  const roadmap = stored.value;
  const { busy, error, setError, run } = useSingleAction<"generate">();
  const running = busy !== null;
  // A new plan replaces the stored one with its ticks, so none is asked for before that was read.
  const canStore = stored.state === "ready";

  useEffect(() => {
    jobsApi.listJobs().then(
      (found) => {
        setJobs(found);
        const first = found[0];
        if (first) {
          setJobId((id) => id || first.id);
          setRole(first.title);
        }
      },
      (e: Error) => setError(e.message),
    );
  }, []);

  const chooseJob = (id: string) => {
    setJobId(id);
    const job = jobs.find((j) => j.id === id);
    if (job) setRole(job.title);
  };

  // Saves go one after another (the stored hook keeps their order), each on the latest plan.
  const change = (next: (current: Roadmap) => Roadmap) => {
    stored.update((current) => (current ? next(current) : current)).catch((e: Error) => setError(e.message));
  };

  const generate = async () => {
    if (role.trim() === "" || !canStore) return;
    await run("generate", async () => {
      const [{ resume, profile }, reports] = await Promise.all([
        readCandidate(),
        careerServiceApi.getStore(REPORTS_KEY).catch(() => null),
      ]);
      const reply = await roadmapApi.generateRoadmap<Record<string, unknown>>(
        roadmapRequest({
          role,
          skills: profileSkills(profile?.profile),
          resumeText: candidateContextText(resume, profile),
          jobDescription: jobs.find((j) => j.id === jobId)?.description,
          recentReportSummary: reportSummary(reports),
          goals,
          weeks,
        }),
      );
      const next: Roadmap = { ...reply, completedTopicIds: [], completedTaskLabels: [] };
      await stored.update(() => next);
    });
  };

  return (
    <div className="career-page rehearsal roadmap-page">
      <PageHeader
        title="Career Learning Roadmap & Skill Gaps"
        line={
          <>
            Personalized learning paths, weekly milestones, daily practice tasks, and technical exercises built from
            your resume, target job description, and interview performance reports.
          </>
        }
      />
      <section className="card">
        <div className="form-grid">
          <label className="field">
            <span>Target Role</span>
            <input value={role} onChange={(e) => setRole(e.target.value)} />
          </label>
          <label className="field">
            <span>Ground in Saved Job</span>
            <JobSelect jobs={jobs} value={jobId} none="General role" label={roadmapJobLabel} onChange={chooseJob} />
          </label>
          <label className="field">
            <span>Prep Horizon (Weeks)</span>
            <ChoiceSelect
              value={weeks}
              choices={HORIZON_WEEKS.map((w) => ({ value: w, label: `${w} weeks` }))}
              onChange={setWeeks}
            />
          </label>
        </div>
        <input
          className="wide-field"
          aria-label="Personal goals"
          placeholder="Optional personal goals (e.g. Master distributed systems, sharpen STAR leadership stories, learn PostgreSQL internals)"
          value={goals}
          onChange={(e) => setGoals(e.target.value)}
        />
        <button
          type="button"
          className="primary"
          disabled={running || !canStore || role.trim() === ""}
          onClick={() => void generate()}
        >
          {running ? (
            <>
              <Spinner /> Building Personalized Roadmap…
            </>
          ) : roadmap ? (
            "Regenerate Roadmap"
          ) : (
            "Generate Learning Roadmap"
          )}
        </button>
      </section>
      <ErrorLine message={error ?? stored.error} />
      {roadmap ? (
        <Plan roadmap={roadmap} onChange={change} />
      ) : (
        <section className="card">
          <h2>Build Your Personalized Career Roadmap</h2>
          <p className="muted">
            Click “Generate Learning Roadmap” above to synthesize your resume, job description, and mock interview
            reports into a structured week-by-week plan.
          </p>
        </section>
      )}
    </div>
  );
}

function Plan({ roadmap: r, onChange }: { roadmap: Roadmap; onChange: (next: (current: Roadmap) => Roadmap) => void }) {
  const setPage = useAppStore((s) => s.setPage);
  const [topic, setTopic] = useState("");
  const topicField = useRef<HTMLInputElement>(null);
  const gaps = list(r.skillGapAnalysis);
  const paths = list(r.learningPaths);
  const mocks = list(r.recommendedMockInterviews);

  const add = () => {
    if (topic.trim() === "") return;
    const title = topic;
    const now = Date.now();
    onChange((current) => addTopic(current, title, now));
    setTopic("");
    topicField.current?.focus();
  };

  return (
    <>
      <section className="card">
        <p className="muted">{r.targetRole}</p>
        <h2>{r.roadmapTitle}</h2>
        <p className="preserve-lines">{r.executiveSummary}</p>
        <p>
          Topics Completed <strong>{progressText(r)}</strong>
        </p>
      </section>
      {gaps.length > 0 ? (
        <section className="card">
          <h2>Skill Gap Dashboard</h2>
          {gaps.map((g, i) => (
            <div key={i} className="report-entry">
              <h3>{g.skill}</h3>
              <p className="muted">
                {g.currentLevel} → {g.targetLevel}
              </p>
              <p>{g.closingStrategy}</p>
            </div>
          ))}
        </section>
      ) : null}
      <section className="card">
        <h2>Topic-Wise Learning Paths ({paths.length})</h2>
        <div className="button-row">
          <input
            ref={topicField}
            aria-label="Custom topic"
            placeholder="Add custom topic..."
            value={topic}
            onChange={(e) => setTopic(e.target.value)}
            onKeyDown={onEnter(add)}
          />
          <button type="button" className="secondary" disabled={topic.trim() === ""} onClick={add}>
            Add Topic
          </button>
        </div>
        {paths.map((p) => {
          const done = r.completedTopicIds.includes(p.id);
          return (
            <article key={p.id} className="toggle-row report-entry">
              <button
                type="button"
                className="round-toggle"
                aria-pressed={done}
                aria-label={`Mark ${p.title} complete`}
                onClick={() => onChange((current) => toggleTopic(current, p.id))}
              />
              <div>
                <h3 className={done ? "done" : undefined}>{p.title}</h3>
                <p className="muted">
                  {p.category} · {p.priority} Priority · ~{p.estimatedHours}h
                </p>
                <p>{p.whyItMatters}</p>
                {list(p.keyConcepts).length > 0 ? (
                  <div className="chips">
                    {list(p.keyConcepts).map((c, i) => (
                      <span key={i} className="chip concept">
                        {c}
                      </span>
                    ))}
                  </div>
                ) : null}
                <p>
                  <strong>Hands-on Exercise:</strong> {p.technicalExercise}
                </p>
                {list(p.practiceQuestions).length > 0 ? (
                  <>
                    <p>
                      <strong>Interview Question Bank:</strong>
                    </p>
                    <ul>
                      {list(p.practiceQuestions).map((q, i) => (
                        <li key={i}>{q}</li>
                      ))}
                    </ul>
                  </>
                ) : null}
              </div>
            </article>
          );
        })}
      </section>
      <section className="card">
        <h2>Weekly Learning Goals</h2>
        {list(r.weeklyGoals).map((w, i) => (
          <div key={i} className="report-entry">
            <h3>
              Week {w.week}: {w.theme}
            </h3>
            <ul>
              {list(w.objectives).map((o, j) => (
                <li key={j}>{o}</li>
              ))}
            </ul>
            <p>
              <strong>Deliverable:</strong> {w.deliverable}
            </p>
          </div>
        ))}
      </section>
      <section className="card">
        <h2>Daily Practice Tasks & Recommended Mock Interviews</h2>
        <ul className="plain-list">
          {list(r.dailyPracticeTasks).map((t, i) => {
            const done = r.completedTaskLabels.includes(taskKey(t));
            return (
              <li key={i} className="list-row">
                <label className={done ? "check done" : "check"}>
                  <input type="checkbox" checked={done} onChange={() => onChange((current) => toggleTask(current, t))} />
                  {t.dayLabel}: {t.taskTitle}
                </label>
                <span className="muted">{t.durationMinutes}m</span>
              </li>
            );
          })}
        </ul>
        {mocks.length > 0 ? (
          <>
            <h3>Recommended Mock Interviews</h3>
            <button type="button" className="secondary" onClick={() => setPage("mock")}>
              Start Mock Interview
            </button>
            <ul>
              {mocks.map((m, i) => (
                <li key={i}>
                  {m.interviewType}: {m.focusArea} ({m.whenToTake})
                </li>
              ))}
            </ul>
          </>
        ) : null}
      </section>
    </>
  );
}
