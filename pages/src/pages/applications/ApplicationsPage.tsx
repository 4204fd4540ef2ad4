// The application tracker: records kept by the service, moved from stage to stage here.
import { useCallback, useEffect, useState } from "react";
import { applicationsApi, openExternal } from "../../bridge";
import { ChoiceSelect } from "../../components/ChoiceSelect";
import type { Application, ApplicationStage } from "../../bridge/applications";
import { messageOf } from "../../components/messageOf";
import { useSingleAction } from "../../components/singleAction";
import { useAppStore } from "../../stores/appStore";
import {
  canSave,
  companyLine,
  deleteQuestion,
  emptyForm,
  isWebLink,
  newApplication,
  readApplications,
  STAGES,
  stageCounts,
  webHost,
  type ApplicationForm,
} from "./applicationRules";
import { ErrorLine } from "../../components/ErrorLine";
import "../prep.css";
import "./applications.css";
import { DeleteButton } from "../../components/DeleteButton";
import { PageHeader } from "../../components/PageHeader";
import { Spinner } from "../../components/Spinner";

interface StageSelectProps {
  label: string;
  value: ApplicationStage;
  onChange(stage: ApplicationStage): void;
}

function StageSelect({ label, value, onChange }: StageSelectProps) {
  return (
    <ChoiceSelect aria-label={label} value={value} choices={STAGES} onChange={onChange} />
  );
}

export default function ApplicationsPage() {
  const apiBaseUrl = useAppStore((s) => s.settings?.apiBaseUrl);
  const showNotice = useAppStore((s) => s.showNotice);
  const [applications, setApplications] = useState<Application[] | null>(null);
  const [formOpen, setFormOpen] = useState(false);
  const [form, setForm] = useState<ApplicationForm>(emptyForm);
  // An add and a delete may overlap; each runs one at a time, and both fail into one alert line.
  const { busy: adding, error, setError, run: runAdd } = useSingleAction<"add">();
  const { busy: deleting, run: runDelete } = useSingleAction<string>(setError);

  const reload = useCallback(async () => {
    try {
      setApplications(readApplications(await applicationsApi.listApplications()));
    } catch (e) {
      setError(messageOf(e));
      setApplications([]);
    }
  }, []);

  useEffect(() => {
    void reload();
  }, [reload]);

  const add = async () => {
    if (!canSave(form)) return;
    await runAdd("add", async () => {
      await applicationsApi.addApplication(newApplication(form));
      setForm(emptyForm());
      setFormOpen(false);
      showNotice("Application added");
      await reload();
    });
  };

  const move = async (application: Application, stage: ApplicationStage) => {
    setError(null);
    setApplications((list) => list && list.map((a) => (a.id === application.id ? { ...a, stage } : a)));
    try {
      await applicationsApi.setApplicationStage(application.id, stage);
    } catch (e) {
      setError(messageOf(e));
      await reload();
    }
  };

  const remove = async (application: Application) => {
    if (deleting !== null || !window.confirm(deleteQuestion(application))) return;
    await runDelete(application.id, async () => {
      await applicationsApi.deleteApplication(application.id);
      setApplications((list) => list && list.filter((a) => a.id !== application.id));
    });
  };

  const field = (key: keyof ApplicationForm) => ({
    value: form[key],
    onChange: (e: { target: { value: string } }) => setForm((f) => ({ ...f, [key]: e.target.value })),
  });

  return (
    <div className="applications-page">
      <PageHeader
        title="Applications"
        line={
          <>
            Track every application from saved to offer. Changes sync with {webHost(apiBaseUrl)}.
          </>
        }
      >
        <button type="button" className="primary" aria-expanded={formOpen} onClick={() => setFormOpen((o) => !o)}>
          Add application
        </button>
      </PageHeader>
      <ErrorLine message={error} />
      {formOpen ? (
        <form
          className="card application-form"
          aria-label="New application"
          // Links are kept as typed; only web addresses get an open button in the list.
          noValidate
          onSubmit={(e) => {
            e.preventDefault();
            void add();
          }}
        >
          <label className="prep-field">
            <span>Company</span>
            <input type="text" {...field("company")} />
          </label>
          <label className="prep-field">
            <span>Job title</span>
            <input type="text" {...field("jobTitle")} />
          </label>
          <label className="prep-field">
            <span>Location</span>
            <input type="text" {...field("location")} />
          </label>
          <div className="prep-field">
            <span>Stage</span>
            <StageSelect label="Stage" value={form.stage} onChange={(stage) => setForm((f) => ({ ...f, stage }))} />
          </div>
          <label className="prep-field wide">
            <span>Job link (optional)</span>
            <input type="text" {...field("jobUrl")} />
          </label>
          <label className="prep-field wide">
            <span>Notes (optional)</span>
            <textarea rows={3} {...field("notes")} />
          </label>
          <div className="button-row wide">
            <button type="submit" className="primary" disabled={adding !== null || !canSave(form)}>
              <Spinner on={adding !== null} />
              Save application
            </button>
            <button type="button" className="secondary" onClick={() => setFormOpen(false)}>
              Cancel
            </button>
          </div>
        </form>
      ) : null}
      {applications === null ? (
        <p className="waiting">
          <Spinner />
          <span className="sr-only">Loading applications</span>
        </p>
      ) : (
        <>
          {applications.length > 0 ? (
            <ul className="chips stage-counts" aria-label="Applications by stage">
              {stageCounts(applications).map((text) => (
                <li key={text} className="chip">
                  {text}
                </li>
              ))}
            </ul>
          ) : null}
          {applications.length === 0 ? (
            <p className="muted">No applications yet. Add one, or save jobs from Job Discovery.</p>
          ) : (
            <ul className="application-list" aria-label="Applications">
              {applications.map((a) => (
                <li key={a.id} className="card application">
                  <div className="application-text">
                    <h3>{a.jobTitle}</h3>
                    <p className="muted">{companyLine(a)}</p>
                    {a.notes ? <p className="application-notes">{a.notes}</p> : null}
                  </div>
                  <div className="application-actions">
                    <StageSelect label={`Stage for ${a.jobTitle}`} value={a.stage} onChange={(s) => void move(a, s)} />
                    {isWebLink(a.jobUrl) ? (
                      <button
                        type="button"
                        className="icon-button"
                        aria-label="Open job link"
                        onClick={() => openExternal(a.jobUrl!)}
                      >
                        <LinkIcon />
                      </button>
                    ) : null}
                    <DeleteButton
                      label={`Delete ${a.jobTitle} at ${a.company}`}
                      disabled={deleting !== null}
                      onClick={() => void remove(a)}
                    />
                  </div>
                </li>
              ))}
            </ul>
          )}
        </>
      )}
    </div>
  );
}

const LinkIcon = () => (
  <svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
    <path d="M14 4h6v6M20 4l-9 9M18 14v5a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1h5" />
  </svg>
);
