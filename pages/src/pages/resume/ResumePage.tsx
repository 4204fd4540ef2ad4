// Resume Intelligence: import or paste the resume, extract facts, have the service analyse it,
// approve edits into a new version, keep up to 15 versions and export through a save dialog.
import { useCallback, useEffect, useRef, useState } from "react";
import { careerServiceApi, dialogs, jobsApi, resumeApi } from "../../bridge";
import type { Job } from "../../bridge";
import type { Fact, Resume } from "../../bridge/resume";
import { messageOf } from "../../components/messageOf";
import { useSingleAction } from "../../components/singleAction";
import { useStoredList } from "../../components/storedList";
import { useAppStore } from "../../stores/appStore";
import { AnalysisView } from "./AnalysisView";
import { FactsSection } from "./FactsSection";
import {
  activeVersion,
  ANALYSIS_KEY,
  analyzeBody,
  appliedLabel,
  applyEdits,
  bulletsOf,
  currentText,
  exportBaseName,
  FORMATS,
  improvedFileName,
  jobLabel,
  MIN_RESUME_CHARS,
  newVersion,
  prependVersion,
  readVersions,
  restoredVersions,
  savedNotice,
  TEMPLATES,
  TOO_SHORT,
  VERSIONS_KEY,
  type Analysis,
  type Bullet,
  type ResumeVersion,
} from "./resumeRules";
import "../career.css";
import { PageHeader } from "../../components/PageHeader";
import { Spinner } from "../../components/Spinner";

type Action = "import" | "extract" | "analyze" | "fact";

const numberFormat = new Intl.NumberFormat();
const dateFormat = new Intl.DateTimeFormat(undefined, { dateStyle: "medium" });
const dateTimeFormat = new Intl.DateTimeFormat(undefined, { dateStyle: "medium", timeStyle: "short" });

export default function ResumePage() {
  const showNotice = useAppStore((s) => s.showNotice);
  const [resume, setResume] = useState<Resume | null>(null);
  const [loading, setLoading] = useState(true);
  const [headline, setHeadline] = useState<string | null>(null);
  const [hasProfile, setHasProfile] = useState(false);
  const [facts, setFacts] = useState<Fact[]>([]);
  const [jobs, setJobs] = useState<Job[]>([]);
  const storedVersions = useStoredList(VERSIONS_KEY, readVersions, []);
  const versions = storedVersions.value;
  const { reload: reloadVersions } = storedVersions;
  const [analysis, setAnalysis] = useState<Analysis | null>(null);
  const [bullets, setBullets] = useState<Bullet[]>([]);
  const [summary, setSummary] = useState("");
  const [summaryApproved, setSummaryApproved] = useState(false);
  // Import, extract, analyse and adding a fact run one at a time, and so do the saves; a save may
  // run beside one of the others. Import is both: it adds a version, so it also holds the saves'
  // guard, and two actions never add to the version list at once. Both fail into the one alert line.
  const { busy: action, error, setError, run: runAction } = useSingleAction<Action>();
  const { busy: saving, run: save } = useSingleAction<"apply" | "restore" | "paste" | "export" | "import">(setError);
  const [pasteOpen, setPasteOpen] = useState(false);
  const [pasteText, setPasteText] = useState("");
  const [targetJobId, setTargetJobId] = useState("");
  const [exportOpen, setExportOpen] = useState(false);
  const [templateId, setTemplateId] = useState(TEMPLATES[0][0]);
  const [format, setFormat] = useState(FORMATS[0][0]);
  // The stored analysis is read once per visit; later reloads keep the page's unsaved bullet edits.
  const analysisRead = useRef(false);

  const showAnalysis = (reply: Analysis | null, fresh: boolean) => {
    setAnalysis(reply);
    setBullets(bulletsOf(reply, fresh));
    setSummary(reply?.improvedSummary ?? "");
    setSummaryApproved(false);
  };

  const reload = useCallback(async () => {
    const [resumeRead, profileRead] = await Promise.allSettled([resumeApi.getResume(), resumeApi.getProfile()]);
    if (resumeRead.status === "fulfilled") setResume(resumeRead.value ?? null);
    if (profileRead.status === "fulfilled") {
      setHasProfile(Boolean(profileRead.value?.profile));
      setHeadline(profileRead.value?.profile?.headline ?? null);
      setFacts(Array.isArray(profileRead.value?.facts) ? profileRead.value.facts : []);
    }
    const failed = [resumeRead, profileRead].find((r) => r.status === "rejected");
    if (failed) setError(messageOf(failed.reason));
    setLoading(false);
    jobsApi.listJobs().then((list) => setJobs(Array.isArray(list) ? list : []), () => {});
    if (!analysisRead.current) {
      analysisRead.current = true;
      careerServiceApi.getStore<Analysis>(ANALYSIS_KEY).then(
        (stored) => stored && typeof stored === "object" && showAnalysis(stored, false),
        () => {},
      );
    }
  }, [setError]);

  // The versions are read when the page opens (by their hook) and again after each change.
  const reloadAll = useCallback(async () => {
    await Promise.all([reload(), reloadVersions()]);
  }, [reload, reloadVersions]);

  useEffect(() => {
    void reload();
  }, [reload]);

  const text = currentText(resume);
  const active = activeVersion(versions, text);
  const hasResume = resume !== null;

  const storeVersion = (v: ResumeVersion) => storedVersions.update((list) => prependVersion(list, v));
  // Versions are saved only over a list that was read.
  const canStore = storedVersions.state === "ready";

  // The page reloads after each of these; true when the action succeeded.
  const run = (kind: Action, work: () => Promise<unknown>) =>
    runAction(kind, async () => {
      await work();
      await reloadAll();
    });

  const importResume = () =>
    run("import", () =>
      save("import", async () => {
        const path = await dialogs.openFileDialog({
          filters: [{ name: "Resume", extensions: ["pdf", "docx", "txt", "md"] }],
        });
        if (!path) return;
        const imported = await resumeApi.importResume(path);
        await storeVersion(newVersion(`Imported (${imported.fileName})`, imported.fileName, imported.text, Date.now()));
      }),
    );

  const extract = () => run("extract", () => resumeApi.extractProfile());

  const analyze = () =>
    run("analyze", async () => {
      if (text.trim().length < MIN_RESUME_CHARS) throw new Error(TOO_SHORT);
      const job = jobs.find((j) => j.id === targetJobId) ?? null;
      const reply = await resumeApi.analyzeResume<Analysis>(analyzeBody(text, job));
      const fresh = reply && typeof reply === "object" ? reply : {};
      showAnalysis(fresh, true);
      await careerServiceApi.saveStore(ANALYSIS_KEY, { ...fresh, bulletImprovements: bulletsOf(fresh, true) });
    });

  const addFact = (factText: string) => run("fact", () => resumeApi.saveFact(null, "other", factText));

  const savePaste = () =>
    save("paste", async () => {
      const saved = await resumeApi.saveResumeText("pasted-resume.txt", pasteText);
      await storeVersion(newVersion("Pasted Resume", saved.fileName, pasteText, Date.now()));
      setPasteOpen(false);
      setPasteText("");
      await reloadAll();
    });

  const canApply = (summaryApproved && summary.trim() !== "") || bullets.some((b) => b.approved);
  const apply = () =>
    save("apply", async () => {
      const edits = applyEdits(text, bullets, summary, summaryApproved);
      const fileName = improvedFileName(resume?.fileName);
      await resumeApi.saveResumeText(fileName, edits.text);
      const score = analysis?.qualityAnalysis?.overallScore;
      await storeVersion(newVersion(appliedLabel(edits), fileName, edits.text, Date.now(), score));
      await reloadAll();
    });

  const restore = (v: ResumeVersion) =>
    save("restore", async () => {
      await resumeApi.saveResumeText(v.fileName, v.text);
      await storedVersions.update((list) => restoredVersions(list, v));
      await reloadAll();
    });

  const exportResume = () =>
    save("export", async () => {
      if (text.trim() === "") return;
      const base = exportBaseName(resume?.fileName);
      const shownName = FORMATS.find(([id]) => id === format)?.[1] ?? format;
      const path = await dialogs.saveFileDialog({
        defaultName: `${base}.${format}`,
        filters: [{ name: shownName, extensions: [format] }],
      });
      if (!path) return;
      const bytes = await resumeApi.exportResume(
        { resumeText: text, format, fileName: base, customization: { templateId } },
        path,
      );
      showNotice(savedNotice(format, bytes));
      setExportOpen(false);
    });

  const busy = action !== null;
  const canPaste = pasteText.trim().length >= MIN_RESUME_CHARS;

  return (
    <div className="resume-page career-page">
      <PageHeader
        title="Resume Intelligence"
        line="Your resume, the facts answers are built from, and its improved versions."
      >
        <div className="page-actions">
          <button
            type="button"
            disabled={busy || saving !== null || !canStore}
            aria-busy={action === "import"}
            onClick={() => void importResume()}
          >
            <Spinner on={action === "import"} />
            {hasResume ? "Replace" : "Import resume"}
          </button>
          <button type="button" onClick={() => setPasteOpen((open) => !open)}>
            {pasteOpen ? "Close paste editor" : "Paste resume text"}
          </button>
          {hasResume ? (
            <button type="button" onClick={() => setExportOpen((open) => !open)}>
              Export resume
            </button>
          ) : null}
        </div>
      </PageHeader>

      {error || storedVersions.error ? (
        <p className="error-text prewrap" role="alert">
          {error ?? storedVersions.error}
        </p>
      ) : null}

      {exportOpen ? (
        <section className="card" aria-label="Export resume">
          <div className="form-grid">
            <label>
              Template
              <select value={templateId} onChange={(e) => setTemplateId(e.target.value)}>
                {TEMPLATES.map(([id, name]) => (
                  <option key={id} value={id}>
                    {name}
                  </option>
                ))}
              </select>
            </label>
            <label>
              Format
              <select value={format} onChange={(e) => setFormat(e.target.value)}>
                {FORMATS.map(([id, name]) => (
                  <option key={id} value={id}>
                    {name}
                  </option>
                ))}
              </select>
            </label>
          </div>
          <div className="button-row">
            <button
              type="button"
              className="primary"
              // Any save running (an apply still reloading) would swallow the click: say so.
              disabled={saving !== null}
              aria-busy={saving === "export"}
              onClick={() => void exportResume()}
            >
              <Spinner on={saving === "export"} />
              Save {format.toUpperCase()}
            </button>
          </div>
        </section>
      ) : null}

      {pasteOpen ? (
        <section className="card" aria-label="Paste or edit full resume text">
          <h2>Paste or edit full resume text</h2>
          <textarea
            aria-label="Resume text"
            rows={12}
            placeholder="Paste your complete resume text here..."
            value={pasteText}
            onChange={(e) => setPasteText(e.target.value)}
          />
          <div className="button-row">
            <button
              type="button"
              className="primary"
              disabled={!canPaste || saving !== null || !canStore}
              aria-busy={saving === "paste"}
              onClick={() => void savePaste()}
            >
              <Spinner on={saving === "paste"} />
              Save resume text
            </button>
            <button
              type="button"
              onClick={() => {
                setPasteOpen(false);
                setPasteText("");
              }}
            >
              Cancel
            </button>
          </div>
        </section>
      ) : null}

      <section className="card" aria-label="Resume">
        {loading ? (
          <p className="muted">Loading…</p>
        ) : resume ? (
          <>
            <h2>{resume.fileName}</h2>
            <p className="muted">
              {numberFormat.format(resume.chars)} characters · imported {dateFormat.format(new Date(resume.importedAtMs))}
            </p>
          </>
        ) : (
          <p className="muted">No resume imported yet (PDF, DOCX or TXT).</p>
        )}
        {headline ? <p>{headline}</p> : null}
        <div className="button-row">
          <button
            type="button"
            disabled={busy || !hasResume}
            aria-busy={action === "extract"}
            onClick={() => void extract()}
          >
            <Spinner on={action === "extract"} />
            {hasProfile ? "Re-extract facts" : "Extract facts"}
          </button>
          <select
            aria-label="Target job for resume analysis"
            value={targetJobId}
            onChange={(e) => setTargetJobId(e.target.value)}
          >
            <option value="">General target role</option>
            {jobs.map((j) => (
              <option key={j.id} value={j.id}>
                {jobLabel(j)}
              </option>
            ))}
          </select>
          <button
            type="button"
            className="primary"
            title="Full quality, ATS, skill gap & bullet improvement analysis"
            disabled={busy || !hasResume}
            aria-busy={action === "analyze"}
            onClick={() => void analyze()}
          >
            <Spinner on={action === "analyze"} />
            Analyze & Improve Resume
          </button>
        </div>
      </section>

      {analysis ? (
        <AnalysisView
          analysis={analysis}
          bullets={bullets}
          onBullets={setBullets}
          summary={summary}
          onSummary={setSummary}
          summaryApproved={summaryApproved}
          onSummaryApproved={setSummaryApproved}
          canApply={canApply && saving === null && canStore}
          applying={saving === "apply"}
          onApply={() => void apply()}
        />
      ) : null}

      <FactsSection
        facts={facts}
        busy={busy}
        adding={action === "fact"}
        onAdd={addFact}
        onChanged={reload}
        onError={setError}
      />

      <section className="card" aria-label="Resume Version History">
        <h2>Resume Version History ({versions.length})</h2>
        <ul className="plain-list">
          {versions.map((v, i) => (
            <li key={`${v.id}-${i}`} className="fact-row">
              <div className="fact-text">
                <strong>{v.label}</strong> {i === active ? <span className="chip selected">Active</span> : null}
                <p className="muted">
                  {dateTimeFormat.format(new Date(v.createdAtMs))} · {(v.text ?? "").length} chars
                </p>
              </div>
              {i !== active ? (
                <button type="button" disabled={saving !== null || !canStore} onClick={() => void restore(v)}>
                  Restore version
                </button>
              ) : null}
            </li>
          ))}
        </ul>
      </section>
    </div>
  );
}
