// Technical interview assistants: a worked coding solution, an SQL query with its indexing plan, or
// a system design blueprint, each from the service.
import { useEffect, useState, type ReactNode } from "react";
import { useStore } from "zustand";
import { recordsOf as records, textOf as str, textsOf as texts } from "../../components/replyLists";
import { useAppStore, useAppStoreApi } from "../../stores/appStore";
import { ChoiceSelect } from "../../components/ChoiceSelect";
import { ErrorLine } from "../../components/ErrorLine";
import "../career.css";
import "../practice/rehearsal.css";
import {
  DIALECTS,
  LANGUAGES,
  SCALES,
  TABS,
  canAsk,
  isAssistantTab,
  type AssistantTab,
} from "./assistantRules";
import { assistantsStore } from "./assistantsStore";
import { PageHeader } from "../../components/PageHeader";
import { Spinner } from "../../components/Spinner";

interface TabCopy {
  section: string;
  choiceLabel: string;
  choices: string[];
  mainPlaceholder: string;
  extraPlaceholder: string;
  extraIsField?: boolean;
  button: string;
  busy: string;
}

const COPY: Record<AssistantTab, TabCopy> = {
  coding: {
    section: "Coding Problem Statement",
    choiceLabel: "Language",
    choices: LANGUAGES,
    mainPlaceholder:
      "Paste the coding problem statement, input/output examples, or constraints (e.g. LRU Cache, Merge K Sorted Lists, Rate Limiter)...",
    extraPlaceholder: "Optional: Paste your current starter code or attempt for review...",
    button: "Generate Solution & Complexity Breakdown",
    busy: "Solving & Analyzing Complexity…",
  },
  sql: {
    section: "SQL Query & Optimization Prompt",
    choiceLabel: "SQL dialect",
    choices: DIALECTS,
    mainPlaceholder:
      "Describe the SQL question (e.g. Find top 3 highest-earning employees per department, 7-day rolling retention, or optimize a slow join)...",
    extraPlaceholder: "Optional: Paste table DDL / schema or an existing SQL query to optimize...",
    button: "Generate SQL Query & Indexing Plan",
    busy: "Writing & Optimizing SQL…",
  },
  system_design: {
    section: "System Design Prompt",
    choiceLabel: "Scale",
    choices: SCALES,
    mainPlaceholder:
      "e.g. Design a real-time notification system, Design WhatsApp / Slack, Design a distributed rate limiter, Design YouTube video streaming...",
    extraPlaceholder:
      "Optional focus areas (e.g. emphasize multi-region replication, Kafka partitioning, or low latency)",
    extraIsField: true,
    button: "Generate Complete System Design Blueprint",
    busy: "Architecting System Blueprint…",
  },
};

export default function AssistantsPage() {
  const page = useAppStore((s) => s.page);
  const appStore = useAppStoreApi();
  const [tab, setTab] = useState<AssistantTab>(isAssistantTab(page) ? page : "coding");
  const error = useStore(assistantsStore, (s) => s.error);

  // The tab follows the navigation entry the page was opened from.
  useEffect(() => {
    if (isAssistantTab(page)) setTab(page);
  }, [page]);

  // Inputs and results live while the page is open: moving between the three entries keeps them.
  useEffect(
    () => () => {
      if (!isAssistantTab(appStore.getState().page)) assistantsStore.getState().reset();
    },
    [appStore],
  );

  return (
    <div className="career-page rehearsal assistants-page">
      <PageHeader
        title="Technical Interview Assistants"
        line={
          <>
            Specialized AI copilots for Coding & Algorithms, SQL & Data Engineering, and Distributed System Design
            interviews.
          </>
        }
      />
      <div className="tab-row" role="tablist">
        {TABS.map((t) => (
          <button
            key={t.id}
            type="button"
            role="tab"
            className="secondary"
            aria-selected={tab === t.id}
            onClick={() => setTab(t.id)}
          >
            {t.label}
          </button>
        ))}
      </div>
      <ErrorLine message={error} />
      <AssistantForm key={tab} tab={tab} />
      <AssistantResult tab={tab} />
    </div>
  );
}

function AssistantForm({ tab }: { tab: AssistantTab }) {
  const inputs = useStore(assistantsStore, (s) => s.inputs[tab]);
  const running = useStore(assistantsStore, (s) => s.running[tab] === true);
  const { setInputs, ask } = assistantsStore.getState();
  const copy = COPY[tab];
  return (
    <section className="card" role="tabpanel" aria-label={copy.section}>
      <h2>{copy.section}</h2>
      <label className="field">
        <span>{copy.choiceLabel}</span>
        <ChoiceSelect value={inputs.choice} choices={copy.choices} onChange={(choice) => setInputs(tab, { choice })} />
      </label>
      <textarea
        rows={6}
        placeholder={copy.mainPlaceholder}
        value={inputs.main}
        onChange={(e) => setInputs(tab, { main: e.target.value })}
      />
      {copy.extraIsField ? (
        <input
          className="wide-field"
          placeholder={copy.extraPlaceholder}
          value={inputs.extra}
          onChange={(e) => setInputs(tab, { extra: e.target.value })}
        />
      ) : (
        <textarea
          rows={4}
          placeholder={copy.extraPlaceholder}
          value={inputs.extra}
          onChange={(e) => setInputs(tab, { extra: e.target.value })}
        />
      )}
      <button
        type="button"
        className="primary"
        disabled={!canAsk(inputs.main, running)}
        onClick={() => void ask(tab)}
      >
        {running ? (
          <>
            <Spinner /> {copy.busy}
          </>
        ) : (
          copy.button
        )}
      </button>
    </section>
  );
}

function AssistantResult({ tab }: { tab: AssistantTab }) {
  const result = useStore(assistantsStore, (s) => s.results[tab]);
  if (!result) return null;
  if (tab === "coding") return <CodingResult r={result} />;
  if (tab === "sql") return <SqlResult r={result} />;
  return <DesignResult r={result} />;
}

const copyText = (text: string) => void navigator.clipboard?.writeText(text).catch(() => {});

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="card">
      <h2>{title}</h2>
      {children}
    </section>
  );
}

const Bullets = ({ items, ordered }: { items: string[]; ordered?: boolean }) => {
  const entries = items.map((t, i) => <li key={i}>{t}</li>);
  return ordered ? <ol>{entries}</ol> : <ul>{entries}</ul>;
};

type Reply = Record<string, unknown>;

function Approach({ title, a }: { title: string; a: Reply }) {
  return (
    <Section title={title}>
      <p>{str(a.summary)}</p>
      <p className="muted">
        Time: {str(a.timeComplexity)} · Space: {str(a.spaceComplexity)}
      </p>
    </Section>
  );
}

function CodingResult({ r }: { r: Reply }) {
  const brute = (r.bruteForceApproach ?? {}) as Reply;
  const optimized = (r.optimizedApproach ?? {}) as Reply;
  const questions = texts(r.clarifyingQuestions);
  const edgeCases = texts(r.edgeCases);
  const code = str(r.codeSolution);
  return (
    <>
      <Section title="Problem Breakdown">
        <p className="preserve-lines">{str(r.problemExplanation)}</p>
        {questions.length > 0 ? (
          <>
            <h3>Clarifying Questions to Ask Interviewer</h3>
            <Bullets items={questions} />
          </>
        ) : null}
      </Section>
      <Approach title="Brute-Force Approach" a={brute} />
      <Approach title={`Optimized Approach (${str(optimized.algorithmPattern)})`} a={optimized} />
      <Section title={`Solution (${str(r.language)})`}>
        <button type="button" className="secondary" onClick={() => copyText(code)}>
          Copy Code
        </button>
        <pre className="code-block">{code}</pre>
      </Section>
      <Section title="Step-by-Step Walkthrough & Edge Cases">
        <Bullets items={texts(r.stepByStepWalkthrough)} ordered />
        {edgeCases.length > 0 ? (
          <>
            <h3>Edge Cases to Cover</h3>
            <Bullets items={edgeCases} />
          </>
        ) : null}
      </Section>
      <Section title="Test Cases">
        {records<Reply>(r.testCases).map((t, i) => (
          <div key={i} className="report-entry">
            <h3>{str(t.name)}</h3>
            <p className="mono">Input: {str(t.input)}</p>
            <p className="mono">Expected: {str(t.expectedOutput)}</p>
            <p className="muted">{str(t.explanation)}</p>
          </div>
        ))}
      </Section>
    </>
  );
}

function SqlResult({ r }: { r: Reply }) {
  const query = str(r.sqlQuery);
  const indexes = texts(r.recommendedIndexes);
  return (
    <>
      <Section title={`Optimized SQL (${str(r.dialect)})`}>
        <button type="button" className="secondary" onClick={() => copyText(query)}>
          Copy SQL
        </button>
        <pre className="code-block">{query}</pre>
        <div className="chips">
          {texts(r.conceptsUsed).map((c, i) => (
            <span key={i} className="chip concept">
              {c}
            </span>
          ))}
        </div>
      </Section>
      <Section title="Query Walkthrough">
        <p className="preserve-lines">{str(r.queryExplanation)}</p>
        <Bullets items={texts(r.stepByStepBreakdown)} ordered />
      </Section>
      <Section title="Indexing & Query Optimization">
        <Bullets items={texts(r.optimizationTips)} />
        {indexes.length > 0 ? (
          <>
            <h3>Recommended Indexes</h3>
            {indexes.map((ix, i) => (
              <pre key={i} className="code-block">
                {ix}
              </pre>
            ))}
          </>
        ) : null}
      </Section>
    </>
  );
}

function DesignResult({ r }: { r: Reply }) {
  return (
    <>
      <Section title={str(r.systemTitle)}>
        <p className="preserve-lines">{str(r.executiveSummary)}</p>
      </Section>
      <Section title="Functional Requirements">
        <Bullets items={texts(r.functionalRequirements)} />
      </Section>
      <Section title="Non-Functional & Scale Estimates">
        <Bullets items={[...texts(r.nonFunctionalRequirements), ...texts(r.capacityEstimation)]} />
      </Section>
      <Section title="High-Level Architecture Diagram">
        <pre className="code-block">{str(r.architectureDiagramAscii)}</pre>
      </Section>
      <Section title="API Design Contracts">
        {records<Reply>(r.apiDesign).map((a, i) => (
          <div key={i} className="report-entry">
            <h3 className="mono">
              {str(a.method)} {str(a.endpoint)}
            </h3>
            <p>{str(a.purpose)}</p>
            <p className="muted">{str(a.requestResponseSummary)}</p>
          </div>
        ))}
      </Section>
      <Section title="Database Schema & Partitioning">
        {records<Reply>(r.databaseSchema).map((d, i) => (
          <div key={i} className="report-entry">
            <h3>{str(d.tableOrCollection)}</h3>
            <p className="muted">{str(d.storageEngine)}</p>
            <p>{str(d.keyFieldsAndPartitioning)}</p>
          </div>
        ))}
      </Section>
      <Section title="Scalability, Caching, Queues & Reliability">
        <Bullets
          items={[
            ...texts(r.scalabilityAndCaching),
            ...texts(r.queuesAndAsyncProcessing),
            ...texts(r.reliabilityAndSecurity),
          ]}
        />
      </Section>
      <Section title="Architectural Trade-Offs">
        {records<Reply>(r.keyTradeOffs).map((t, i) => (
          <div key={i} className="report-entry">
            <h3>{str(t.decision)}</h3>
            <p>+ Pros: {str(t.pros)}</p>
            <p>− Cons: {str(t.cons)}</p>
          </div>
        ))}
      </Section>
    </>
  );
}
