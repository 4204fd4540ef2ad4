// Career pages' own records (the career store) and their requests to the service's career paths.
import { invoke } from "./client";

/** The stored value of `key`, or null when there is none. */
export const getStore = <T>(key: string) => invoke<T | null>("get_career_store", { key });
export const saveStore = (key: string, value: unknown) => invoke<null>("save_career_store", { key, value });

/** POSTs `body` to a service path beginning with "/api/" and returns its JSON reply. */
export const post = <T>(path: string, body: unknown) => invoke<T>("career_api_post", { path, body });

/** The imported resume as the career pages read it. */
export interface ResumeRecord {
  text?: string | null;
  preview?: string | null;
  [member: string]: unknown;
}

/** The candidate profile with its facts, as the career pages read it. */
export interface ProfileRecord {
  profile?: { skills?: unknown; [member: string]: unknown } | null;
  facts?: { text?: string | null; [member: string]: unknown }[] | null;
  [member: string]: unknown;
}

export const getResume = () => invoke<ResumeRecord | null>("get_resume");
export const getProfile = () => invoke<ProfileRecord | null>("get_profile");
