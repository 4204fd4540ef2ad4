// Job applications, kept by the service and reached through the backend's career proxy.
import { invoke } from "./client";

export type ApplicationStage =
  | "SAVED"
  | "PREPARING"
  | "APPLIED"
  | "SCREENING"
  | "INTERVIEW"
  | "OFFER"
  | "ACCEPTED"
  | "REJECTED"
  | "WITHDRAWN";

export interface Application {
  id: string;
  company: string;
  jobTitle: string;
  location?: string | null;
  jobUrl?: string | null;
  notes?: string | null;
  stage: ApplicationStage;
}

export interface NewApplication {
  company: string;
  jobTitle: string;
  location?: string;
  jobUrl: string;
  notes: string;
  stage: ApplicationStage;
}

const PATH = "/api/career/applications";

/** The service's reply to the list request; `applications` may be missing. */
export const listApplications = () => invoke<{ applications?: Application[] } | null>("career_api_get", { path: PATH });
export const addApplication = (body: NewApplication) => invoke<unknown>("career_api_post", { path: PATH, body });
export const setApplicationStage = (id: string, stage: ApplicationStage) =>
  invoke<unknown>("career_api_put", { path: PATH, body: { id, stage } });
export const deleteApplication = (id: string) =>
  invoke<unknown>("career_api_delete", { path: `${PATH}?id=${encodeURIComponent(id)}` });
