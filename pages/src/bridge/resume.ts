// The resume: its stored text, the candidate profile with its facts, and the service's analysis and export.
import * as career from "./careerService";
import { invoke } from "./client";

/** The stored resume; `text` is the full text, `preview` its beginning. */
export interface Resume {
  fileName: string;
  chars: number;
  importedAtMs: number;
  text?: string | null;
  preview?: string | null;
}

export type FactKind = "experience" | "project" | "skill" | "education" | "other";

export interface Fact {
  id: string;
  kind: FactKind | (string & {});
  text: string;
}

export interface ProfileWithFacts {
  profile: { headline?: string | null; [member: string]: unknown } | null;
  facts: Fact[];
}

export const getResume = () => invoke<Resume | null>("get_resume");
/** Reads the file and stores its text as the resume; the reply carries the stored text in full. */
export const importResume = (path: string) => invoke<{ fileName: string; text: string }>("import_resume", { path });
export const saveResumeText = (fileName: string, text: string) =>
  invoke<{ fileName: string }>("save_resume_text", { fileName, text });
export const getProfile = () => invoke<ProfileWithFacts>("get_profile");
export const extractProfile = () => invoke<ProfileWithFacts>("extract_profile");
/** A null id creates the fact. */
export const saveFact = (id: string | null, kind: string, text: string) => invoke<unknown>("save_fact", { id, kind, text });
export const deleteFact = (id: string) => invoke<unknown>("delete_fact", { id });

/** The service's analysis of the resume text, optionally against a target job. */
export const analyzeResume = <T>(body: unknown) => career.post<T>("/api/career/resume/analyze", body);
/** Renders the resume in the service's export format and writes it to `savePath`; resolves with the bytes written. */
export const exportResume = (body: unknown, savePath: string) =>
  career.download("/api/career/resume/export", body, savePath);
