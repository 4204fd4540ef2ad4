// Job discovery and match: live openings, the saved target jobs with their editor, and the
// service's analysis of the resume against a job, kept per job in the career store.
import { useCallback, useEffect, useRef, useState } from "react";
import { dialogs, documentsApi, jobsApi, resumeApi } from "../../bridge";
import type { Job } from "../../bridge";
import { MATCHES_KEY, type JobDraft } from "../../bridge/jobs";
import { clip } from "../../components/clip";
import { messageOf } from "../../components/messageOf";
import { useSingleAction } from "../../components/singleAction";
import { useStoredList } from "../../components/storedList";
import { useAppStore, useAppStoreApi } from "../../stores/appStore";
import { DiscoverPanel } from "./DiscoverPanel";
import { JobEditor } from "./JobEditor";
import {
  canAnalyze,
  DESCRIPTION_LIMIT,
  emptyJob,
  jobFromOpportunity,
  matchKey,
  matchRequest,
  readMatch,
  readMatches,
  resumeTextFor,
  type Opportunity,
} from "./jobRules";
import { ErrorLine } from "../../components/ErrorLine";
import "../prep.css";
import "./job.css";
import { DeleteButton } from "../../components/DeleteButton";
import { PageHeader } from "../../components/PageHeader";
import { Tabs, type TabChoice } from "../../components/Tabs";

export const SHORT_DESCRIPTION =
  "Paste or import a job description (at least 30 characters) to run Job Match Analysis.";
export const deleteQuestion = (title: string) => `Delete "${title}"? Practice sessions for it are kept.`;

type Tab = "discover" | "analyzer";
const TABS: TabChoice<Tab>[] = [
  { id: "discover", label: "Discover Live Jobs" },
  { id: "analyzer", label: "Job Match Analyzer" },
];

export default function JobPage() {
  const storeApi = useAppStoreApi();
  const liveJobId = useAppStore((s) => (s.settings ? s.settings.copilot.jobId : undefined));
  const [tab, setTab] = useState<Tab>("discover");
  const [jobs, setJobs] = useState<Job[]>([]);
  const matches = useStoredList(MATCHES_KEY, readMatches, {});
  const [editor, setEditor] = useState<JobDraft | null>(null);
  const [error, setError] = useState<string | null>(null);
  // Each kind of action runs one at a time, while different kinds may overlap (a save during an
  // analysis); their failures share the alert line.
  const targetAction = useSingleAction<"target">(setError);
  const saveAction = useSingleAction<"save">(setError);
  const analyzeAction = useSingleAction<"analyze">(setError);
  const readAction = useSingleAction<"read">(setError);
  const deleteAction = useSingleAction<string>(setError);
  // The store shows a failed settings save itself, so this guard keeps its (unused) sentence to itself.
  const liveAction = useSingleAction<"live">();
  // The opening being targeted, for its spinner.
  const [targeting, setTargeting] = useState<Opportunity | null>(null);

  // Bumped whenever a different job is opened, so a late save result doesn't stamp its id on it.
  const editorSerial = useRef(0);

  const reloadJobs = useCallback(() => {
    jobsApi.listJobs().then(setJobs, (e: unknown) => setError(messageOf(e)));
  }, []);

  useEffect(() => {
    reloadJobs();
  }, [reloadJobs]);

  // An analysis is kept in the stored map, so none is asked for before the map has been read.
  const canStoreAnalysis = matches.state === "ready";

  const openInEditor = (job: JobDraft | null) => {
    editorSerial.current += 1;
    setEditor(job);
  };

  /** Gives the editor the id a save returned, if it still holds the job that was saved. */
  const adoptId = (serial: number, id: string) => {
    if (serial === editorSerial.current) setEditor((current) => (current ? { ...current, id } : current));
  };

  const setLiveJob = async (id: string | null) => {
    const { settings, saveSettings } = storeApi.getState();
    if (!settings) return;
    await liveAction.run("live", () => saveSettings({ ...settings, copilot: { ...settings.copilot, jobId: id } }));
  };

  const analyze = async (job: JobDraft) => {
    if (analyzeAction.busy !== null || !canStoreAnalysis) return;
    if (!canAnalyze(job.description)) {
      setError(SHORT_DESCRIPTION);
      return;
    }
    await analyzeAction.run("analyze", async () => {
      const serial = editorSerial.current;
      let target = job;
      if (target.id === null && target.title.trim() !== "") {
        const saved = await jobsApi.saveJob(target);
        target = { ...target, id: saved.id };
        adoptId(serial, saved.id);
        reloadJobs();
      }
      const [resume, profile] = await Promise.all([
        resumeApi.getResume().catch(() => null),
        resumeApi.getProfile().catch(() => null),
      ]);
      const analysis = await jobsApi.analyzeMatch(matchRequest(target, resumeTextFor(resume, profile)));
      await matches.update((all) => ({ ...all, [matchKey(target)]: analysis }));
    });
  };

  const target = async (opening: Opportunity) => {
    if (analyzeAction.busy !== null) return;
    await targetAction.run("target", async () => {
      setTargeting(opening);
      const draft = jobFromOpportunity(opening);
      try {
        let saved: Job;
        try {
          saved = await jobsApi.saveJob(draft);
        } catch (e) {
          openInEditor(draft);
          setTab("analyzer");
          throw e;
        }
        const job = { ...draft, id: saved.id };
        openInEditor(job);
        void setLiveJob(saved.id);
        setTab("analyzer");
        reloadJobs();
        await analyze(job);
      } finally {
        setTargeting(null);
      }
    });
  };

  const save = async () => {
    if (!editor) return;
    await saveAction.run("save", async () => {
      const serial = editorSerial.current;
      const saved = await jobsApi.saveJob(editor);
      adoptId(serial, saved.id);
      reloadJobs();
    });
  };

  const fillFromFile = () =>
    readAction.run("read", async () => {
      const serial = editorSerial.current;
      const path = await dialogs.openFileDialog({
        filters: [{ name: "Job description", extensions: ["pdf", "docx", "txt", "md"] }],
      });
      if (path === null) return;
      const text = await documentsApi.readDocument(path);
      if (serial === editorSerial.current) {
        setEditor((current) => (current ? { ...current, description: clip(text, DESCRIPTION_LIMIT) } : current));
      }
    });

  const remove = async (job: Job) => {
    if (deleteAction.busy !== null || !window.confirm(deleteQuestion(job.title))) return;
    await deleteAction.run(job.id, async () => {
      await jobsApi.deleteJob(job.id);
      if (editor?.id === job.id) openInEditor(null);
      reloadJobs();
    });
  };

  const open = (job: Job) =>
    openInEditor({ id: job.id, title: job.title, company: job.company, description: job.description ?? "" });

  return (
    <div className="job-page">
      <PageHeader
        title="Opportunities & Job Match"
        line={
          <>
            Discover live Indian IT job postings, evaluate deterministic resume match fit, and shape your live interview
            copilot context.
          </>
        }
      />
      <Tabs tabs={TABS} current={tab} onChoose={setTab} />
      <ErrorLine message={error ?? matches.error} />
      {/* Both panels stay mounted so the search results survive a visit to the analyser. */}
      <div role="tabpanel" aria-label="Discover Live Jobs" hidden={tab !== "discover"}>
        <DiscoverPanel targeting={targeting} onTarget={(o) => void target(o)} />
      </div>
      <div role="tabpanel" aria-label="Job Match Analyzer" hidden={tab !== "analyzer"} className="analyzer">
        <aside className="target-jobs">
          <button type="button" className="primary" onClick={() => openInEditor(emptyJob())}>
            Add job
          </button>
          {jobs.length === 0 ? (
            <p className="muted">No target jobs yet.</p>
          ) : (
            <ul className="job-list" aria-label="Target jobs">
              {jobs.map((job) => (
                <li key={job.id} className={editor?.id === job.id ? "job-item current" : "job-item"}>
                  <button type="button" className="job-choose" onClick={() => open(job)}>
                    <span className="job-title">
                      {job.title}
                      {job.id === liveJobId ? <span className="active-badge">Active</span> : null}
                    </span>
                    <span className="muted">{job.company}</span>
                  </button>
                  <DeleteButton
                    label="Delete job"
                    disabled={deleteAction.busy !== null}
                    onClick={() => void remove(job)}
                  />
                </li>
              ))}
            </ul>
          )}
        </aside>
        {editor ? (
          <JobEditor
            job={editor}
            onChange={setEditor}
            liveJobId={liveJobId}
            busy={{
              saving: saveAction.busy !== null,
              analyzing: analyzeAction.busy !== null,
              reading: readAction.busy !== null,
              settingLive: liveAction.busy !== null,
            }}
            canStoreAnalysis={canStoreAnalysis}
            onSave={() => void save()}
            onAnalyze={() => void analyze(editor)}
            onFromFile={() => void fillFromFile()}
            onToggleLive={() => void setLiveJob(liveJobId === editor.id ? null : editor.id)}
            match={readMatch(matches.value[matchKey(editor)])}
          />
        ) : (
          <section className="card job-editor empty-card">
            <p>Select a job or add a new one.</p>
            <p className="muted">Its requirements shape interview questions and real-time copilot answers.</p>
          </section>
        )}
      </div>
    </div>
  );
}
