import * as career from "./careerService";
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

/** The opening search of the job service; `query` is an encoded form query without the "?". */
export const searchOpportunities = (query: string) => career.get<unknown>(`/api/career/opportunities?${query}`);

export interface MatchRequest {
  jobTitle?: string;
  company?: string;
  jobDescription: string;
  resumeText?: string;
}

/** The service's match analysis of a resume against a job description. */
export const analyzeMatch = (body: MatchRequest) => career.post<unknown>("/api/career/jobs/analyze", body);

/** The career store key of the last match analysis per job id ("draft" for a job not saved yet). */
export const MATCHES_KEY = "career:job_matches";
