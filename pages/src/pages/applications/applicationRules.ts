import type { Application, ApplicationStage, NewApplication } from "../../bridge/applications";

export const STAGES: { value: ApplicationStage; label: string }[] = [
  { value: "SAVED", label: "Saved" },
  { value: "PREPARING", label: "Preparing" },
  { value: "APPLIED", label: "Applied" },
  { value: "SCREENING", label: "Screening" },
  { value: "INTERVIEW", label: "Interview" },
  { value: "OFFER", label: "Offer" },
  { value: "ACCEPTED", label: "Accepted" },
  { value: "REJECTED", label: "Rejected" },
  { value: "WITHDRAWN", label: "Withdrawn" },
];

export interface ApplicationForm {
  company: string;
  jobTitle: string;
  location: string;
  stage: ApplicationStage;
  jobUrl: string;
  notes: string;
}

export const emptyForm = (): ApplicationForm => ({
  company: "",
  jobTitle: "",
  location: "",
  stage: "SAVED",
  jobUrl: "",
  notes: "",
});

export const canSave = (form: ApplicationForm) => form.company.trim() !== "" && form.jobTitle.trim() !== "";

/** The new record as the service takes it: texts trimmed, a blank location left out. */
export function newApplication(form: ApplicationForm): NewApplication {
  const body: NewApplication = {
    company: form.company.trim(),
    jobTitle: form.jobTitle.trim(),
    jobUrl: form.jobUrl.trim(),
    notes: form.notes.trim(),
    stage: form.stage,
  };
  const location = form.location.trim();
  if (location !== "") body.location = location;
  return body;
}

/** "{label} · {count}" for every stage that has applications, in stage order. */
export function stageCounts(applications: Application[]): string[] {
  return STAGES.map(({ value, label }) => ({ label, count: applications.filter((a) => a.stage === value).length }))
    .filter(({ count }) => count > 0)
    .map(({ label, count }) => `${label} · ${count}`);
}

/** Only web addresses get an open-link button; anything else might not open in a browser. */
export const isWebLink = (url: string | null | undefined) => typeof url === "string" && /^https?:\/\//i.test(url);

export const companyLine = (a: Application) => (a.location ? `${a.company} · ${a.location}` : a.company);

export const deleteQuestion = (a: Application) => `Delete the ${a.jobTitle} application at ${a.company}?`;

/** The host name the applications sync with, from the configured service address. */
export function webHost(apiBaseUrl: string | undefined): string {
  try {
    return new URL(apiBaseUrl ?? "").hostname || DEFAULT_WEB_HOST;
  } catch {
    return DEFAULT_WEB_HOST;
  }
}

const DEFAULT_WEB_HOST = "www.orvanehq.online";

/** The list in a reply; anything else counts as no applications. */
export const readApplications = (reply: unknown): Application[] => {
  const list = (reply as { applications?: unknown } | null)?.applications;
  return Array.isArray(list) ? (list as Application[]) : [];
};
