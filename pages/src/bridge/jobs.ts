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
