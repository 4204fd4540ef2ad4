// Mock interviews: a turn-by-turn conversation with an interviewer the service plays, kept in the
// career store, ending in a performance report. The visit's state is in `mockStore.ts`; this
// component runs the service calls, speech and dictation, and picks the view.
import { useEffect, useRef, useState } from "react";
import { useStore } from "zustand";
import { jobsApi, mockInterviewApi, reportsApi } from "../../bridge";
import { useSingleAction } from "../../components/singleAction";
import { changeStored, useStoredList } from "../../components/storedList";
import { useAppStore } from "../../stores/appStore";
import { ErrorLine } from "../../components/ErrorLine";
import "../career.css";
import "../practice/rehearsal.css";
import { buildReport, readReports } from "../reports/reportRules";
import { loadCandidateContext } from "./candidateContext";
import { ConversationView, type MockAction } from "./ConversationView";
import { InterviewControls } from "./InterviewControls";
import { MockHistory } from "./MockHistory";
import { keepMockPage, keptMockPage } from "./mockKeep";
import {
  MOCK_SESSIONS_KEY,
  REPORTS_KEY,
  candidateTiming,
  interviewerTurn,
  putFirst,
  readMockSessions,
  reportRequest,
  turnRequest,
  type Conversation,
  type MockSession,
  type MockTurn,
  type TurnReply,
} from "./mockRules";
import { createMockStore } from "./mockStore";
import { SetupForm } from "./SetupForm";
import { speak, startDictation, stopSpeaking } from "./speech";
import { PageHeader } from "../../components/PageHeader";

export const TOO_SHORT_FOR_REPORT = "Answer at least one question before generating a Performance Report.";
export const NO_DICTATION =
  "Browser SpeechRecognition is unavailable in this webview; type your response or use Practice voice recording.";

const lastInterviewerMs = (turns: MockTurn[]) =>
  [...turns].reverse().find((t) => t.speaker === "interviewer")?.timestampMs ?? Date.now();

export default function MockPage() {
  const setPage = useAppStore((s) => s.setPage);
  const [kept] = useState(keptMockPage);
  const [store] = useState(() => createMockStore(kept));
  const state = useStore(store);
  const { open, paused, voice } = state;
  const history = useStoredList(MOCK_SESSIONS_KEY, readMockSessions, []);
  const { busy, error, setError, run } = useSingleAction<MockAction>();
  const stopDictationRef = useRef<(() => void) | null>(null);
  const mounted = useRef(true);

  useEffect(() => {
    jobsApi.listJobs().then(store.getState().setJobs, (e: Error) => setError(e.message));
    mounted.current = true;
    return () => {
      mounted.current = false;
      stopDictationRef.current?.();
      stopSpeaking();
    };
  }, []);

  const historyRead = history.state !== "loading";
  useEffect(() => {
    if (!historyRead || state.restored) return;
    const resumed = history.value.find((s) => s.id === kept.openId);
    if (resumed) state.show(resumed);
    state.setRestored();
  }, [historyRead]);

  const openId = open?.id ?? null;
  const { restored, conversation, hint, form, formTouched } = state;
  useEffect(() => {
    if (restored) keepMockPage({ openId, conversation, hint, voice, form, formTouched });
  }, [restored, openId, conversation, hint, voice, form]);

  // The interview clock runs while a session is open, unfinished and not paused.
  const ticking = open !== null && !open.completed && !paused;
  useEffect(() => {
    if (!ticking) return;
    const timer = setInterval(() => store.getState().tick(), 1000);
    return () => clearInterval(timer);
  }, [ticking]);

  const say = (text: string) => {
    if (store.getState().voice && text) speak(text);
  };

  const saveSession = (session: MockSession) => history.update((list) => putFirst(list, session));

  const stopDictation = () => {
    stopDictationRef.current?.();
    stopDictationRef.current = null;
    store.getState().setDictating(false);
  };

  /** The conversation of `session` as of the click that asked for it; built afresh for a reopened one. */
  const conversationFor = async (session: MockSession): Promise<Conversation> => {
    const { conversation, jobs, form } = store.getState();
    if (conversation) return conversation;
    const next: Conversation = {
      role: session.role,
      company: session.company,
      experienceLevel: session.experienceLevel,
      interviewType: session.interviewType,
      resumeText: await loadCandidateContext(),
      jobDescription: jobs.find((j) => j.id === form.jobId)?.description ?? "",
      targetQuestionCount: form.count,
    };
    store.getState().setConversation(next);
    return next;
  };

  const start = () =>
    run("start", async () => {
      const { form, jobs } = store.getState();
      const c: Conversation = {
        role: form.role.trim() || "Software Engineer",
        company: form.company.trim(),
        experienceLevel: form.experienceLevel,
        interviewType: form.interviewType,
        resumeText: await loadCandidateContext(),
        jobDescription: jobs.find((j) => j.id === form.jobId)?.description ?? "",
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
      const s = store.getState();
      s.setConversation(c);
      s.show(session);
      s.setHint(reply.coachingHint ?? "");
      s.setPaused(false);
      s.clearBox();
      await saveSession(session);
      say(reply.interviewerResponse ?? "");
    });

  const submit = () =>
    run("turn", async () => {
      const { open: session, box, firstInputMs } = store.getState();
      const answer = box.trim();
      if (!session || answer === "") return;
      stopDictation();
      const now = Date.now();
      const turn: MockTurn = {
        speaker: "candidate",
        text: answer,
        timestampMs: now,
        ...candidateTiming(now, lastInterviewerMs(session.turns), firstInputMs),
      };
      const answered = { ...session, turns: [...session.turns, turn] };
      store.getState().show(answered);
      store.getState().clearBox();
      // The answer stays in the session even if the interviewer's reply fails.
      await saveSession(answered);
      const c = await conversationFor(answered);
      const reply = await mockInterviewApi.interviewTurn<TurnReply>(turnRequest(c, session.turns, answer));
      const current = store.getState().open;
      const latest = current?.id === answered.id ? current : answered;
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
      if (store.getState().open?.id !== answered.id) return;
      store.getState().show(next);
      store.getState().setHint(reply.coachingHint ?? "");
      say(reply.interviewerResponse ?? "");
    });

  const generateReport = () => {
    const session = store.getState().open;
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
      const finished = { ...(store.getState().open ?? session), completed: true, reportId: report.id };
      store.getState().show(finished);
      await saveSession(finished);
      // The interview is over and lives on in its report; the page opens on the set-up next time.
      keepMockPage({ ...keptMockPage(), openId: null, conversation: null, hint: "" });
      setPage("reports");
    });
  };

  const toggleDictation = () => {
    if (store.getState().dictating) return stopDictation();
    const stop = startDictation(
      (phrase) => store.getState().addDictated(phrase),
      () => store.getState().markInput(),
      () => {
        stopDictationRef.current = null;
        store.getState().setDictating(false);
      },
    );
    if (!stop) {
      setError(NO_DICTATION);
      return;
    }
    stopDictationRef.current = stop;
    store.getState().setDictating(true);
  };

  const openSession = (session: MockSession) => {
    const s = store.getState();
    s.show(session);
    s.setConversation(null);
    s.setHint("");
    s.setPaused(false);
    s.clearBox();
    setError(null);
  };

  const leaveSession = () => {
    stopDictation();
    stopSpeaking();
    const s = store.getState();
    s.show(null);
    s.setConversation(null);
    setError(null);
  };

  return (
    <div className="career-page rehearsal mock-page">
      <PageHeader
        title="AI Mock Interviews"
        line={
          <>
            Realistic voice & conversational mock interviews grounded in your resume and target job description, with
            dynamic follow-up questions and instant performance evaluation.
          </>
        }
      >
        {open ? (
          <InterviewControls
            voice={voice}
            paused={paused}
            completed={open.completed}
            canReport={open.turns.length >= 2}
            busy={busy}
            onVoice={() => {
              if (voice) stopSpeaking();
              state.setVoice(!voice);
            }}
            onPause={() => {
              if (!paused) stopDictation();
              state.setPaused(!paused);
            }}
            onReport={generateReport}
          />
        ) : null}
      </PageHeader>
      <ErrorLine message={error ?? history.error} />
      {open ? (
        <ConversationView
          session={open}
          hint={hint}
          box={state.box}
          paused={paused}
          busy={busy}
          dictating={state.dictating}
          onBack={leaveSession}
          onBox={state.setBox}
          onSubmit={() => void submit()}
          onDictation={toggleDictation}
          onReport={generateReport}
        />
      ) : (
        <div className="mock-columns">
          <SetupForm
            jobs={state.jobs}
            form={form}
            busy={busy === "start"}
            canSave={history.state === "ready"}
            onChange={state.changeForm}
            onStart={() => void start()}
          />
          <MockHistory sessions={history.value} onOpen={openSession} />
        </div>
      )}
    </div>
  );
}
