// The dashboard: the start page after sign-in, with shortcuts into the career pages, the "Get
// ready" checklist and the latest sessions. Every read that fails counts as empty.
import { useState } from "react";
import { jobsApi, knowledgeApi, resumeApi, sessionRecordsApi } from "../../bridge";
import type { SessionSummary } from "../../bridge";
import { useAccount } from "../../stores/accountStore";
import { useAppStore } from "../../stores/appStore";
import { sessionStartText } from "../sessions/sessionRows";
import { checklist, greeting, recentSessionLine } from "./overviewRules";
import "../career.css";
import { useReadOnMount } from "../../components/readOnMount";

interface Counts {
  facts: number;
  jobs: number;
  knowledge: number;
  sessions: SessionSummary[];
}

const lengthOf = (list: Promise<unknown[] | null | undefined>) => list.then((l) => l?.length ?? 0, () => 0);

export default function OverviewPage() {
  const setPage = useAppStore((s) => s.setPage);
  const jobSelected = useAppStore((s) => Boolean(s.settings?.copilot.jobId));
  const account = useAccount((s) => s.status);
  const [counts, setCounts] = useState<Counts>({ facts: 0, jobs: 0, knowledge: 0, sessions: [] });

  useReadOnMount(
    () =>
      Promise.all([
        lengthOf(resumeApi.getProfile().then((p) => p?.facts)),
        lengthOf(jobsApi.listJobs()),
        lengthOf(knowledgeApi.listKnowledge()),
        sessionRecordsApi.listSessions().then((l) => (Array.isArray(l) ? l.slice(0, 5) : []), () => []),
      ]),
    ([facts, jobs, knowledge, sessions]) => setCounts({ facts, jobs, knowledge, sessions }),
  );

  const signedIn = account?.signedIn === true;
  const userName = account?.signedIn ? account.user?.name : null;
  const items = checklist({
    signedIn,
    factCount: counts.facts,
    jobSelected,
    jobCount: counts.jobs,
    knowledgeCount: counts.knowledge,
  });
  const done = items.filter((i) => i.done).length;

  return (
    <div className="overview-page career-page">
      <header className="overview-hero">
        <p className="muted">{greeting(new Date().getHours(), userName)}</p>
        <h1>Prepare smarter. Practice confidently. Perform better.</h1>
        <p className="page-line">
          Improve your resume, rehearse with realistic mock interviews, and get live answer suggestions during the real
          one. Press Ctrl+Shift+S in an interview to scan a question on your screen.
        </p>
        <div className="button-row">
          <button type="button" className="primary" onClick={() => setPage("live")}>
            Start Live Copilot
          </button>
          <button type="button" onClick={() => setPage("mock")}>
            Voice AI Mock Interview
          </button>
          <button type="button" onClick={() => setPage("resume")}>
            Resume Intelligence
          </button>
        </div>
      </header>

      <div className="feature-cards">
        {[
          ["Resume & Job Match", "job"],
          ["Mock Interviews & Reports", "reports"],
          ["Coding, SQL & System Design", "coding"],
        ].map(([label, page]) => (
          <button key={page} type="button" className="card feature-card" onClick={() => setPage(page)}>
            {label}
          </button>
        ))}
      </div>

      {done < items.length ? (
        <section className="card" aria-label="Get ready">
          <h2>Get ready</h2>
          <p className="muted">
            {done} of {items.length} done
          </p>
          <ul className="checklist">
            {items.map((item) => (
              <li key={item.title} className={item.done ? "done" : undefined}>
                <span aria-hidden="true">{item.done ? "✓" : "○"}</span>
                <div>
                  <strong>{item.title}</strong>
                  {item.detail ? <p className="muted">{item.detail}</p> : null}
                </div>
                {item.done ? null : (
                  <button type="button" onClick={() => setPage(item.page)}>
                    {item.action}
                  </button>
                )}
              </li>
            ))}
          </ul>
        </section>
      ) : null}

      <section className="card">
        <h2>Personalized Career Learning Roadmap</h2>
        <button type="button" onClick={() => setPage("roadmap")}>
          Open Roadmap
        </button>
      </section>

      <section className="card" aria-label="Recent sessions">
        <div className="section-head">
          <h2>Recent sessions</h2>
          {counts.sessions.length > 0 ? (
            <button type="button" className="link-button" onClick={() => setPage("sessions")}>
              View all
            </button>
          ) : null}
        </div>
        {counts.sessions.length === 0 ? (
          <p className="muted">Your live and practice sessions will appear here, with transcripts and answers.</p>
        ) : (
          <ul className="recent-sessions">
            {counts.sessions.map((s) => (
              <li key={s.id}>
                <button type="button" className="session-row" onClick={() => setPage("sessions")}>
                  <span>{sessionStartText(s)}</span>
                  <span className="muted">{recentSessionLine(s)}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}
