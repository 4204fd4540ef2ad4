// Career DNA: the profile the service keeps for every career feature, edited here and read from
// the resume on request. One action at a time.
import { useCallback, useEffect, useId, useState } from "react";
import { careerDnaApi, resumeApi } from "../../bridge";
import { useSingleAction } from "../../components/singleAction";
import { useAppStore } from "../../stores/appStore";
import {
  addRole,
  formFromDna,
  ROLE_LIMIT,
  roleSuggestions,
  saveBody,
  toggleRole,
  webHost,
  type CareerDna,
  type DnaForm,
  type Readiness,
} from "./dnaForm";
import { ErrorLine } from "../../components/ErrorLine";
import { onEnter } from "../../components/onEnter";
import "../career.css";
import { PageHeader } from "../../components/PageHeader";
import { Spinner } from "../../components/Spinner";

const RESUME_LIMIT = 40_000;
export const NO_RESUME = "Add your resume on the Resume Intelligence page first.";

interface DnaReply {
  dna?: CareerDna | null;
  readiness?: Readiness | null;
}

const TEXT_FIELDS: [keyof DnaForm, string][] = [
  ["fullName", "Full name"],
  ["currentDesignation", "Current designation"],
  ["currentCompany", "Current company"],
  ["currentLocation", "Current location"],
  ["preferredLocations", "Preferred locations (comma-separated)"],
  ["technicalSkills", "Technical skills (comma-separated)"],
];

export default function CareerDnaPage() {
  const apiBaseUrl = useAppStore((s) => s.settings?.apiBaseUrl);
  const showNotice = useAppStore((s) => s.showNotice);
  const [form, setForm] = useState<DnaForm>(formFromDna(null));
  const [dna, setDna] = useState<CareerDna | null>(null);
  const [readiness, setReadiness] = useState<Readiness | null>(null);
  // One action at a time, the first load included; its failure shows in the alert line.
  const { busy, error, run } = useSingleAction<"load" | "save" | "read">();
  const [loaded, setLoaded] = useState(false);
  // Save sends the whole record: until one load succeeded the form holds blanks, not the user's record.
  const [readOnce, setReadOnce] = useState(false);
  const [typedRole, setTypedRole] = useState("");
  const ids = useId();

  const show = (reply: DnaReply | null) => {
    if (!reply?.dna) return;
    setDna(reply.dna);
    setForm(formFromDna(reply.dna));
    if (reply.readiness) setReadiness(reply.readiness);
  };

  const load = useCallback(async () => {
    try {
      show(await careerDnaApi.getCareerDna<DnaReply>());
      setReadOnce(true);
    } finally {
      setLoaded(true);
    }
  }, []);

  useEffect(() => {
    void run("load", load);
  }, [run, load]);

  // The first render comes before the load has started: the buttons wait for it there too. The
  // fields wait as well, or what is typed before the record arrives would be replaced by it.
  const locked = busy !== null || !loaded;

  const save = () =>
    run("save", async () => {
      show(await careerDnaApi.saveCareerDna<DnaReply>(saveBody(form)));
      showNotice("Career DNA saved");
    });

  const readResume = () =>
    run("read", async () => {
      const resume = await resumeApi.getResume();
      const text = resume?.text ?? "";
      if (text.trim().length < 40) throw new Error(NO_RESUME);
      await resumeApi.analyzeResume({ resumeText: text.slice(0, RESUME_LIMIT) });
      await load();
      showNotice("Career DNA updated from your resume");
    });

  const set = (key: keyof DnaForm, value: string) => setForm((f) => ({ ...f, [key]: value }));
  const submitRole = () => {
    setForm((f) => ({ ...f, roles: addRole(f.roles, typedRole) }));
    setTypedRole("");
  };
  const suggestions = roleSuggestions(dna);
  const n = (v: number | null | undefined) => (typeof v === "number" ? v : 0);

  return (
    <div className="career-dna-page career-page">
      <PageHeader
        title="Career DNA"
        line={
          <>
            Your profile for every Orvane feature, shared with {webHost(apiBaseUrl)}. Fields you save here are never
            overwritten by a later resume upload.
          </>
        }
      >
        <div className="page-actions">
          <button type="button" disabled={locked} aria-busy={busy === "read"} onClick={() => void readResume()}>
            <Spinner on={busy === "read"} />
            Read my resume
          </button>
          <button
            type="button"
            className="primary"
            disabled={locked || !readOnce}
            aria-busy={busy === "save"}
            onClick={() => void save()}
          >
            <Spinner on={busy === "save"} />
            Save
          </button>
        </div>
      </PageHeader>
      <ErrorLine message={error} />
      {!loaded ? (
        <p className="muted" aria-busy="true">
          <Spinner /> Loading…
        </p>
      ) : null}
      {readiness ? (
        <dl className="figures" aria-label="Readiness">
          <div className="figure card">
            <dt className="muted">Profile complete</dt>
            <dd className="value">{n(readiness.completenessPercent)}%</dd>
          </div>
          <div className="figure card">
            <dt className="muted">Career readiness</dt>
            <dd className="value">{n(readiness.careerReadinessScore)}/100</dd>
          </div>
          {readiness.readinessLabel ? (
            <div className="figure card">
              <dt className="muted">Stage</dt>
              <dd className="value">{readiness.readinessLabel}</dd>
            </div>
          ) : null}
        </dl>
      ) : null}
      <section className="card form-grid">
        {TEXT_FIELDS.slice(0, 2).map(([key, label]) => (
          <label key={key}>
            {label}
            <input
              type="text"
              value={form[key] as string}
              disabled={!loaded}
              onChange={(e) => set(key, e.target.value)}
            />
          </label>
        ))}
        <label>
          Years of experience
          <input
            type="number"
            step={0.5}
            min={0}
            max={50}
            value={form.yearsOfExperience}
            disabled={!loaded}
            onChange={(e) => set("yearsOfExperience", e.target.value)}
          />
        </label>
        {TEXT_FIELDS.slice(2).map(([key, label]) => (
          <label key={key}>
            {label}
            <input
              type="text"
              value={form[key] as string}
              disabled={!loaded}
              onChange={(e) => set(key, e.target.value)}
            />
          </label>
        ))}
      </section>
      <section className="card" aria-labelledby={`${ids}-roles`}>
        <h2 id={`${ids}-roles`}>Target roles</h2>
        <div className="button-row">
          <input
            type="text"
            aria-label="Target role"
            placeholder="Type any role, e.g. Data Analyst, Product Manager"
            maxLength={ROLE_LIMIT}
            value={typedRole}
            disabled={!loaded}
            onChange={(e) => setTypedRole(e.target.value)}
            onKeyDown={onEnter(submitRole)}
          />
          <button type="button" disabled={!loaded} onClick={submitRole}>
            Add
          </button>
        </div>
        <div className="chips">
          {form.roles.map((role) => (
            <button
              key={role}
              type="button"
              className="chip selected"
              aria-label={`Remove ${role}`}
              onClick={() => setForm((f) => ({ ...f, roles: f.roles.filter((r) => r !== role) }))}
            >
              {role} ×
            </button>
          ))}
        </div>
        {suggestions.length > 0 ? (
          <div>
            <p className="muted">From your resume:</p>
            <div className="chips">
              {suggestions.map((role) => (
                <button
                  key={role}
                  type="button"
                  className="chip"
                  aria-pressed={form.roles.some((r) => r.toLowerCase() === role.toLowerCase())}
                  onClick={() => setForm((f) => ({ ...f, roles: toggleRole(f.roles, role) }))}
                >
                  {role}
                </button>
              ))}
            </div>
          </div>
        ) : null}
      </section>
      <section className="card">
        <label className="field">
          Career goals
          <textarea rows={4} value={form.careerGoals} onChange={(e) => set("careerGoals", e.target.value)} />
        </label>
      </section>
    </div>
  );
}
