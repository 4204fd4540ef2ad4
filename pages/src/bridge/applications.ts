// Job applications, kept by the service and reached through the backend's career proxy.
import * as career from "./careerService";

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
export const listApplications = () => career.get<{ applications?: unknown } | null>(PATH);
export const addApplication = (body: NewApplication) => career.post<unknown>(PATH, body);
export const setApplicationStage = (id: string, stage: ApplicationStage) => career.put<unknown>(PATH, { id, stage });
export const deleteApplication = (id: string) => career.del<unknown>(`${PATH}?id=${encodeURIComponent(id)}`);
