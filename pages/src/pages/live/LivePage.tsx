// The live interview page: prepare and start a live session, then watch it run.
import { useEffect, useState } from "react";
import { audioApi, jobsApi, windowsApi } from "../../bridge";
import type { CapturePermissions, CopilotSettings, Job } from "../../bridge";
import { CaptureStatusList } from "../../components/CaptureStatusList";
import { durationText } from "../../components/duration";
import { SessionControls } from "../../components/SessionControls";
import { SessionTimer } from "../../components/SessionTimer";
import { CopilotJobSelect } from "../../components/CopilotJobSelect";
import { useAppStore, useAppStoreApi } from "../../stores/appStore";
import { saveCopilot } from "../../stores/settingsSave";
import { usePlatform } from "../../stores/platformStore";
import { useTranscript } from "../../stores/transcriptStore";
import { permissionProblems, shortcutReminder } from "./liveRules";
import "./live.css";
import { PageHeader } from "../../components/PageHeader";
import { Spinner } from "../../components/Spinner";

export default function LivePage() {
  const session = useAppStore((s) => s.session);
  const [jobs, setJobs] = useState<Job[]>([]);
  const [permissions, setPermissions] = useState<CapturePermissions | null>(null);

  const checkPermissions = () =>
    audioApi.checkCapturePermissions().then(setPermissions, () => {
      // Without an answer the page shows no warning; the start itself reports a device problem.
    });

  useEffect(() => {
    jobsApi.listJobs().then(setJobs, () => setJobs([]));
    void checkPermissions();
  }, []);

  const running = session?.status === "active" || session?.status === "paused";
  return (
    <div className="live-page">
      <PageHeader
        title="Live Copilot"
        line={
          <>
            Listens to what plays through your speakers, transcribes it, and suggests answers from your knowledge
            base as questions come in. Your microphone is only used if you turn it on below.
          </>
        }
      />
      {running ? (
        <RunningCard />
      ) : (
        <StartForm jobs={jobs} permissions={permissions} onRetry={() => void checkPermissions()} />
      )}
    </div>
  );
}

function RunningCard() {
  const session = useAppStore((s) => s.session)!;
  const levels = useTranscript((s) => s.levels);
  const [showing, setShowing] = useState(false);

  const showCopilot = async () => {
    if (showing) return;
    setShowing(true);
    try {
      await windowsApi.showCopilot();
    } catch {
      // The copilot window is also reachable through its shortcut.
    } finally {
      setShowing(false);
    }
  };

  return (
    <section className="card running-card" aria-label="Running session">
      <div className="running-title">
        {session.mode === "practice" ? "Recording a practice answer" : "Listening"}
        {" · "}
        {session.status === "paused" ? "Paused" : "Active"}
      </div>
      <div className="running-elapsed">
        Elapsed <SessionTimer />
      </div>
      <div className="button-row">
        <button type="button" className="secondary" disabled={showing} onClick={() => void showCopilot()}>
          Show copilot
        </button>
        <SessionControls />
      </div>
      <CaptureStatusList capture={session.capture} levels={levels} />
    </section>
  );
}

function StartForm({
  jobs,
  permissions,
  onRetry,
}: {
  jobs: Job[];
  permissions: CapturePermissions | null;
  onRetry: () => void;
}) {
  const settings = useAppStore((s) => s.settings);
  const session = useAppStore((s) => s.session);
  const pending = useAppStore((s) => s.pending);
  const start = useAppStore((s) => s.start);
  const setPage = useAppStore((s) => s.setPage);
  const platform = usePlatform();
  const problems = permissions ? permissionProblems(permissions, platform) : [];

  const app = useAppStoreApi();
  const saveChange = (change: Partial<CopilotSettings>) => void saveCopilot(app, change);

  return (
    <>
      {settings ? (
        <section className="card start-card">
          <label className="field">
            <span className="row-label">Interviewing for</span>
            <CopilotJobSelect jobs={jobs} />
          </label>
          <p className="hint">Its description shapes every answer. Add jobs under Job Context.</p>
          <label className="check">
            <input
              type="checkbox"
              checked={settings.copilot.autoAnswerEnabled}
              onChange={(e) => saveChange({ autoAnswerEnabled: e.target.checked })}
            />
            Auto-answer: answer each detected question automatically (when off, press Enter or Answer Now)
          </label>
          <label className="check">
            <input
              type="checkbox"
              checked={settings.copilot.transcribeMicrophone}
              onChange={(e) => saveChange({ transcribeMicrophone: e.target.checked })}
            />
            Also transcribe my microphone, so answers know what I already said
          </label>
        </section>
      ) : null}
      {problems.length > 0 ? (
        <section className="card warning-card" role="alert" aria-label="Audio / Screen Permission Check">
          <h2>Audio / Screen Permission Check</h2>
          <ul>
            {problems.map((line) => (
              <li key={line}>{line}</li>
            ))}
          </ul>
          <button type="button" className="secondary" onClick={onRetry}>
            Retry permission check
          </button>
        </section>
      ) : null}
      <div className="button-row">
        <button
          type="button"
          className="primary"
          disabled={pending}
          aria-busy={pending || undefined}
          onClick={() => void start("live")}
        >
          <Spinner on={pending} />
          Start copilot
        </button>
        <button type="button" className="secondary" onClick={() => setPage("knowledge")}>
          Knowledge base
        </button>
        <button type="button" className="secondary" onClick={() => setPage("settings")}>
          Custom instructions
        </button>
      </div>
      {settings ? <p className="shortcut-reminder muted">{shortcutReminder(settings.shortcuts)}</p> : null}
      {session?.status === "ended" ? (
        <p className="last-session">
          Last session ended after {durationText(session.activeMs)}. Its transcript and answers are under Transcripts.
        </p>
      ) : null}
    </>
  );
}
