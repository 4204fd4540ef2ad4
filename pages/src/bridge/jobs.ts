import { invoke } from "./client";
import type { Job } from "./types";

/** The saved jobs. A backend without the jobs module answers with no jobs rather than an error. */
export async function listJobs(): Promise<Job[]> {
  try {
    return await invoke<Job[]>("list_jobs");
  } catch (error) {
    if (error instanceof Error && error.message.startsWith("Unknown command")) return [];
    throw error;
  }
}

/** A job as the editor holds it; `id` is null until it has been saved. */
export interface JobDraft {
  id: string | null;
  title: string;
  company: string;
  description: string;
}

/** Saves a new job (no id) or replaces a saved one; gives the stored record with its id. */
export function saveJob(job: JobDraft): Promise<Job> {
  const { id, title, company, description } = job;
  return invoke<Job>("save_job", id === null ? { title, company, description } : { id, title, company, description });
}

export const deleteJob = (id: string) => invoke<null>("delete_job", { id });

/** A job description read from a PDF, DOCX, TXT or MD file, as normalised text. */
export const readJobDescriptionFile = (path: string) => invoke<string>("read_document", { path });

/** The opening search of the job service; `query` is an encoded form query without the "?". */
export const searchOpportunities = (query: string) =>
  invoke<unknown>("career_api_get", { path: `/api/career/opportunities?${query}` });

export interface MatchRequest {
  jobTitle?: string;
  company?: string;
  jobDescription: string;
  resumeText?: string;
}

/** The service's match analysis of a resume against a job description. */
export const analyzeMatch = (body: MatchRequest) =>
  invoke<unknown>("career_api_post", { path: "/api/career/jobs/analyze", body });

const MATCHES_KEY = "career:job_matches";

/** The last match analysis per job id ("draft" for a job not saved yet). */
export const loadJobMatches = () => invoke<unknown>("get_career_store", { key: MATCHES_KEY });
export const saveJobMatches = (matches: Record<string, unknown>) =>
  invoke<null>("save_career_store", { key: MATCHES_KEY, value: matches });

/** The newest imported resume; only its text is read here. */
export interface ResumeText {
  text?: string;
  preview?: string;
}

export const getResume = () => invoke<ResumeText | null>("get_resume");

/** The candidate profile record; only the facts' texts are read here. */
export interface ProfileFacts {
  facts?: { id: string; kind: string; text: string }[];
}

export const getProfile = () => invoke<ProfileFacts>("get_profile");
