// Mock interviews: a turn-by-turn conversation with an interviewer the service plays, kept in the
// career store, ending in a performance report.
import { useEffect, useRef, useState } from "react";
import { jobsApi, mockInterviewApi, reportsApi } from "../../bridge";
import type { Job } from "../../bridge";
import { useSingleAction } from "../../components/singleAction";
import { changeStored, useStoredList } from "../../components/storedList";
import { useAppStore } from "../../stores/appStore";
import { ErrorLine } from "../../components/ErrorLine";
import "../career.css";
import "../practice/rehearsal.css";
import { buildReport, readReports } from "../reports/reportRules";
import { loadCandidateContext } from "./candidateContext";
import { keepMockPage, keptMockPage } from "./mockKeep";
import {
  DEFAULT_FORM,
  EXPERIENCE_LEVELS,
  MOCK_SESSIONS_KEY,
  QUESTION_COUNTS,
  REPORTS_KEY,
  ROUND_TYPES,
  candidateTiming,
  elapsedText,
  historyLine,
  historyRound,
  interviewerTurn,
  mockJobLabel,
  putFirst,
  readMockSessions,
  reportRequest,
  roundLabel,
  turnRequest,
  type Conversation,
  type MockForm,
  type MockSession,
  type MockTurn,
  type TurnReply,
} from "./mockRules";
import { speak, startDictation, stopSpeaking } from "./speech";

export const TOO_SHORT_FOR_REPORT = "Answer at least one question before generating a Performance Report.";
export const NO_DICTATION =
  "Browser SpeechRecognition is unavailable in this webview; type your response or use Practice voice recording.";

type Action = "start" | "turn" | "report";

const lastInterviewerMs = (turns: MockTurn[]) =>
  [...turns].reverse().find((t) => t.speaker === "interviewer")?.timestampMs ?? Date.now();

export default function MockPage() {
  const setPage = useAppStore((s) => s.setPage);
  const [jobs, setJobs] = useState<Job[]>([]);
  const [kept] = useState(keptMockPage);
  const [form, setForm] = useState<MockForm>(kept.form ?? DEFAULT_FORM);
  const history = useStoredList(MOCK_SESSIONS_KEY, readMockSessions, []);
  const [open, setOpen] = useState<MockSession | null>(null);
  const [conversation, setConversation] = useState<Conversation | null>(kept.conversation);
  const [hint, setHint] = useState(kept.hint);
  const [box, setBox] = useState("");
  const [paused, setPaused] = useState(false);
  const [voice, setVoice] = useState(kept.voice);
  const [dictating, setDictating] = useState(false);
  const { busy, error, setError, run } = useSingleAction<Action>();
  const openRef = useRef<MockSession | null>(null);
  const stopDictationRef = useRef<(() => void) | null>(null);
  const firstInputRef = useRef<number | null>(null);
  const mounted = useRef(true);
  // Nothing is kept for later until the interview open when the page was left has been looked up.
  const [restored, setRestored] = useState(kept.openId === null);
  const formTouched = useRef(kept.formTouched);
  const voiceRef = useRef(voice);
  voiceRef.current = voice;
  openRef.current = open;

  useEffect(() => {
    jobsApi.listJobs().then(
      (list) => {
        setJobs(list);
        const first = list[0];
        // Only the user's own choice in the form outlives a visit; an untouched form takes the first job.
        if (first && !formTouched.current)
          setForm((f) => ({ ...f, jobId: first.id, role: first.title, company: first.company ?? "" }));
      },
      (e: Error) => setError(e.message),
    );
    mounted.current = true;
    return () => {
      mounted.current = false;
      stopDictationRef.current?.();
      stopSpeaking();
    };
  }, []);

  const historyRead = history.state !== "loading";
  useEffect(() => {
    if (!historyRead || restored) return;
    const resumed = history.value.find((s) => s.id === kept.openId);
    if (resumed) show(resumed);
    setRestored(true);
  }, [historyRead]);

  const openId = open?.id ?? null;
  useEffect(() => {
    if (restored) keepMockPage({ openId, conversation, hint, voice, form, formTouched: formTouched.current });
  }, [restored, openId, conversation, hint, voice, form]);

  // The interview clock runs while a session is open, unfinished and not paused.
  const ticking = open !== null && !open.completed && !paused;
  useEffect(() => {
    if (!ticking) return;
    const timer = setInterval(
      () => setOpen((s) => (s ? { ...s, elapsedSeconds: s.elapsedSeconds + 1 } : s)),
      1000,
    );
    return () => clearInterval(timer);
  }, [ticking]);

  const chosenJob = jobs.find((j) => j.id === form.jobId) ?? null;

  const show = (session: MockSession | null) => {
    openRef.current = session;
    setOpen(session);
  };

  const say = (text: string) => {
    if (voiceRef.current && text) speak(text);
  };

  const saveSession = (session: MockSession) => history.update((list) => putFirst(list, session));

  const stopDictation = () => {
    stopDictationRef.current?.();
    stopDictationRef.current = null;
    setDictating(false);
  };

  const conversationFor = async (session: MockSession): Promise<Conversation> => {
    if (conversation) return conversation;
    const next: Conversation = {
      role: session.role,
      company: session.company,
      experienceLevel: session.experienceLevel,
      interviewType: session.interviewType,
      resumeText: await loadCandidateContext(),
      jobDescription: chosenJob?.description ?? "",
      targetQuestionCount: form.count,
    };
    setConversation(next);
    return next;
  };

  const start = () =>
    run("start", async () => {
      const c: Conversation = {
        role: form.role.trim() || "Software Engineer",
        company: form.company.trim(),
        experienceLevel: form.experienceLevel,
        interviewType: form.interviewType,
        resumeText: await loadCandidateContext(),
        jobDescription: chosenJob?.description ?? "",
        targetQuestionCount: form.count,
      };
      const reply = await mockInterviewApi.interviewTurn<TurnReply>(turnRequest(c, []));
      const now = Date.now();
      const session: MockSession = {
        id: `mock-${now}`,
        role: c.role,
        company: c.company,
        experienceLevel: c.experienceLevel,
        interviewType: c.interviewType,
        startedAtMs: now,
        elapsedSeconds: 0,
        completed: false,
        turns: [interviewerTurn(reply, now, false)],
      };
      setConversation(c);
      show(session);
      setHint(reply.coachingHint ?? "");
      setPaused(false);
      setBox("");
      firstInputRef.current = null;
      await saveSession(session);
      say(reply.interviewerResponse ?? "");
    });

  const submit = () =>
    run("turn", async () => {
      const session = openRef.current;
      const answer = box.trim();
      if (!session || answer === "") return;
      stopDictation();
      const now = Date.now();
      const turn: MockTurn = {
        speaker: "candidate",
        text: answer,
        timestampMs: now,
        ...candidateTiming(now, lastInterviewerMs(session.turns), firstInputRef.current),
      };
      const answered = { ...session, turns: [...session.turns, turn] };
      show(answered);
      setBox("");
      firstInputRef.current = null;
      // The answer stays in the session even if the interviewer's reply fails.
      await saveSession(answered);
      const c = await conversationFor(answered);
      const reply = await mockInterviewApi.interviewTurn<TurnReply>(turnRequest(c, session.turns, answer));
      const latest = openRef.current?.id === answered.id ? openRef.current : answered;
      const next: MockSession = {
        ...latest,
        turns: [...latest.turns, interviewerTurn(reply, Date.now(), true)],
        completed: reply.isInterviewComplete === true,
      };
      await saveSession(next);
      if (!mounted.current) {
        // The page was left while the interviewer was thinking; the hint is for when it comes back.
        const later = keptMockPage();
        if (later.openId === answered.id) keepMockPage({ ...later, hint: reply.coachingHint ?? "" });
        return;
      }
      // The user may have gone back to the set-up while the interviewer was thinking.
      if (openRef.current?.id !== answered.id) return;
      show(next);
      setHint(reply.coachingHint ?? "");
      say(reply.interviewerResponse ?? "");
    });

  const generateReport = () => {
    const session = openRef.current;
    if (!session) return;
    if (session.turns.length < 2) {
      setError(TOO_SHORT_FOR_REPORT);
      return;
    }
    void run("report", async () => {
      stopDictation();
      const c = await conversationFor(session);
      const reply = await reportsApi.evaluateInterview<Record<string, unknown>>(reportRequest(session, c));
      const report = buildReport(reply, session, Date.now());
      await changeStored(REPORTS_KEY, readReports, (reports) => putFirst(reports, report));
      const finished = { ...(openRef.current ?? session), completed: true, reportId: report.id };
      show(finished);
      await saveSession(finished);
      // The interview is over and lives on in its report; the page opens on the set-up next time.
      keepMockPage({ ...keptMockPage(), openId: null, conversation: null, hint: "" });
      setPage("reports");
    });
  };

  const toggleDictation = () => {
    if (dictating) return stopDictation();
    const stop = startDictation(
      (phrase) => setBox((b) => (b.trim() === "" ? phrase : `${b} ${phrase}`)),
      () => (firstInputRef.current ??= Date.now()),
      () => {
        stopDictationRef.current = null;
        setDictating(false);
      },
    );
    if (!stop) {
      setError(NO_DICTATION);
      return;
    }
    stopDictationRef.current = stop;
    setDictating(true);
  };

  const openSession = (session: MockSession) => {
    show(session);
    setConversation(null);
    setHint("");
    setPaused(false);
    setBox("");
    setError(null);
    firstInputRef.current = null;
  };

  const leaveSession = () => {
    stopDictation();
    stopSpeaking();
    show(null);
    setConversation(null);
    setError(null);
  };

  const errorLine = <ErrorLine message={error ?? history.error} />;

  return (
    <div className="career-page rehearsal mock-page">
      <header className="page-header">
        <div>
          <h1>AI Mock Interviews</h1>
          <p className="page-line">
            Realistic voice & conversational mock interviews grounded in your resume and target job description, with
            dynamic follow-up questions and instant performance evaluation.
          </p>
        </div>
        {open ? (
          <div className="page-actions">
            <button
              type="button"
              className="secondary"
              title={voice ? "Mute voice interviewer" : "Enable voice interviewer"}
              onClick={() => {
                if (voice) stopSpeaking();
                setVoice(!voice);
              }}
            >
              {voice ? "Voice ON" : "Voice Muted"}
            </button>
            <button
              type="button"
              className="secondary"
              disabled={open.completed}
              onClick={() => {
                if (!paused) stopDictation();
                setPaused(!paused);
              }}
            >
              {paused ? "Resume" : "Pause"}
            </button>
            <button
              type="button"
              className="primary"
              disabled={open.turns.length < 2 || busy !== null}
              onClick={generateReport}
            >
              {busy === "report" ? <span className="spinner" aria-hidden="true" /> : null}
              Finish & Generate Report
            </button>
          </div>
        ) : null}
      </header>
      {errorLine}
      {open ? (
        <ConversationView
          session={open}
          hint={hint}
          box={box}
          paused={paused}
          busy={busy}
          dictating={dictating}
          onBack={leaveSession}
          onBox={(text, typed) => {
            if (typed) firstInputRef.current ??= Date.now();
            setBox(text);
          }}
          onSubmit={() => void submit()}
          onDictation={toggleDictation}
          onReport={generateReport}
        />
      ) : (
        <div className="mock-columns">
          <SetupForm
            jobs={jobs}
            form={form}
            busy={busy === "start"}
            canSave={history.state === "ready"}
            onChange={(next) => {
              formTouched.current = true;
              setForm(next);
            }}
            onStart={() => void start()}
          />
          <section className="card" aria-label="Mock interview history">
            <h2>Mock Interview History ({history.value.length})</h2>
            {history.value.length === 0 ? (
              <p className="muted">Your completed and in-progress mock interviews appear here for replay and review.</p>
            ) : (
              <ul className="plain-list">
                {history.value.map((s) => (
                  <li key={s.id} className="list-row">
                    <button type="button" className="row-open" onClick={() => openSession(s)}>
                      <span className="row-title">{s.role}</span>
                      <span>{historyRound(s.interviewType)}</span>
                      <span className="muted">{historyLine(s)}</span>
                    </button>
                  </li>
                ))}
              </ul>
            )}
          </section>
        </div>
      )}
    </div>
  );
}

interface SetupProps {
  jobs: Job[];
  form: MockForm;
  busy: boolean;
  /** False until the history has been read: a new interview is saved into it. */
  canSave: boolean;
  onChange: (form: MockForm) => void;
  onStart: () => void;
}

function SetupForm({ jobs, form, busy, canSave, onChange, onStart }: SetupProps) {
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
          <select value={form.jobId} onChange={(e) => chooseJob(e.target.value)}>
            <option value="">Custom role below</option>
            {jobs.map((job) => (
              <option key={job.id} value={job.id}>
                {mockJobLabel(job)}
              </option>
            ))}
          </select>
        </label>
        <label className="field">
          <span>Experience Level</span>
          <select value={form.experienceLevel} onChange={(e) => onChange({ ...form, experienceLevel: e.target.value })}>
            {EXPERIENCE_LEVELS.map((l) => (
              <option key={l.id} value={l.id}>
                {l.label}
              </option>
            ))}
          </select>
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
          <select value={form.count} onChange={(e) => onChange({ ...form, count: Number(e.target.value) })}>
            {QUESTION_COUNTS.map((n) => (
              <option key={n} value={n}>
                {n}
              </option>
            ))}
          </select>
        </label>
        <button
          type="button"
          className="primary"
          disabled={busy || !canSave || form.role.trim() === ""}
          onClick={onStart}
        >
          {busy ? <span className="spinner" aria-hidden="true" /> : null}
          Start Voice Mock Interview
        </button>
      </div>
    </section>
  );
}

interface ConversationProps {
  session: MockSession;
  hint: string;
  box: string;
  paused: boolean;
  busy: Action | null;
  dictating: boolean;
  onBack: () => void;
  onBox: (text: string, typed: boolean) => void;
  onSubmit: () => void;
  onDictation: () => void;
  onReport: () => void;
}

function ConversationView(p: ConversationProps) {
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
            {p.busy === "report" ? <span className="spinner" aria-hidden="true" /> : null}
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
                  <span className="spinner" aria-hidden="true" /> Interviewer thinking…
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

