// The candidate context the mock interview, report and roadmap requests carry: the resume's text and
// the facts drawn from it.
import { resumeApi } from "../../bridge";
import type { ProfileWithFacts, Resume } from "../../bridge/resume";

const text = (value: unknown) => (typeof value === "string" ? value : "");

/** The resume's text (or its preview) and every fact's text, empty ones dropped, one per line. */
export function candidateContextText(
  resume: Pick<Resume, "text" | "preview"> | null,
  profile: { facts?: { text?: string | null }[] | null } | null,
): string {
  const parts = [text(resume?.text) || text(resume?.preview)];
  for (const fact of Array.isArray(profile?.facts) ? profile.facts : []) parts.push(text(fact?.text));
  return parts.filter((p) => p.trim() !== "").join("\n");
}

/** Reads the resume and profile; either failing counts as none. */
export async function readCandidate(): Promise<{ resume: Resume | null; profile: ProfileWithFacts | null }> {
  const [resume, profile] = await Promise.all([
    resumeApi.getResume().catch(() => null),
    resumeApi.getProfile().catch(() => null),
  ]);
  return { resume, profile };
}

export async function loadCandidateContext(): Promise<string> {
  const { resume, profile } = await readCandidate();
  return candidateContextText(resume, profile);
}
