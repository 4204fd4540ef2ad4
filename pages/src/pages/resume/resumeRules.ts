// The resume page's own rules: versions, the current text, applying approved edits, export names.
import { isRecord, numberOr, readRecords, textOr, timeOr, type StoredReader } from "../../components/storedRecords";

export const ANALYSIS_KEY = "career:resume_analysis";
export const VERSIONS_KEY = "career:resume_versions";
export const MAX_VERSIONS = 15;
export const MIN_RESUME_CHARS = 40;
export const FACT_LIMIT = 600;
export const TOO_SHORT =
  "Import or paste your full resume text (at least 40 characters) before running Resume Intelligence.";

export interface ResumeVersion {
  id: string;
  label: string;
  fileName: string;
  text: string;
  createdAtMs: number;
  overallScore?: number;
}

export interface Bullet {
  section?: string;
  original?: string;
  improved?: string;
  reason?: string;
  editedText: string;
  approved: boolean;
}

export interface Analysis {
  qualityAnalysis?: {
    overallScore?: number;
    atsCompatibilityScore?: number;
    impactScore?: number;
    clarityScore?: number;
    completenessScore?: number;
    executiveSummary?: string;
    strengths?: string[];
    improvementAreas?: string[];
  } | null;
  disclaimer?: string;
  candidateProfile?: { technicalSkills?: string[] } | null;
  missingSkills?: string[];
  atsFormattingSuggestions?: string[];
  improvedSummary?: string;
  bulletImprovements?: Partial<Bullet>[];
  [member: string]: unknown;
}

export const TEMPLATES: [id: string, name: string][] = [
  ["ats-classic", "ATS Classic"],
  ["modern-minimal", "Modern Minimal"],
  ["executive-professional", "Executive Professional"],
  ["technical-engineer", "Technical Engineer"],
  ["software-developer", "Software Developer"],
  ["data-analytics", "Data & Analytics"],
  ["management-leadership", "Management & Leadership"],
  ["academic-research", "Academic & Research"],
  ["creative-professional", "Creative Professional"],
  ["fresh-graduate", "Fresh Graduate"],
];

export const FORMATS: [id: string, name: string][] = [
  ["pdf", "PDF"],
  ["docx", "Word (DOCX)"],
  ["html", "HTML"],
  ["md", "Markdown"],
  ["txt", "Plain text"],
];

export const FACT_KIND_LABELS: Record<string, string> = {
  experience: "Experience",
  project: "Project",
  skill: "Skills",
  education: "Education",
  other: "Added by you",
};

export const list = <T>(v: T[] | null | undefined): T[] => (Array.isArray(v) ? v : []);

/** The stored versions; one without its text is left out. */
export const readVersions: StoredReader<ResumeVersion[]> = (stored) =>
  readRecords(stored, (value) => {
    if (!isRecord(value) || typeof value.text !== "string") return null;
    return {
      id: textOr(value.id, ""),
      label: textOr(value.label, ""),
      fileName: textOr(value.fileName, ""),
      text: value.text,
      createdAtMs: timeOr(value.createdAtMs, 0),
      ...(numberOr(value.overallScore, null) !== null ? { overallScore: value.overallScore as number } : {}),
    };
  });

/** The list with `v` moved to the front: the restored version becomes the active one. */
export const restoredVersions = (versions: ResumeVersion[], v: ResumeVersion) => [
  v,
  ...versions.filter((other) => other !== v && !(other.id === v.id && other.createdAtMs === v.createdAtMs)),
];

/**
 * The text analysis, edits and export work on: the stored resume's, as for every other page. Each
 * change of it (import, paste, apply, restore) is saved there; the versions are its history.
 */
export function currentText(resume: { text?: string | null; preview?: string | null } | null): string {
  return resume?.text || resume?.preview || "";
}

/**
 * The version holding the current text: the newest with that text, or -1. A list saved before the
 * resume was (another device, a failed save) may start with a different text; that version stays
 * restorable instead of being marked active.
 */
export const activeVersion = (versions: ResumeVersion[], text: string) =>
  text === "" ? -1 : versions.findIndex((v) => v.text === text);

export function newVersion(
  label: string,
  fileName: string,
  text: string,
  now: number,
  overallScore?: number,
): ResumeVersion {
  return { id: `v-${now}`, label, fileName, text, createdAtMs: now, ...(overallScore !== undefined ? { overallScore } : {}) };
}

/** Newest first, at most 15. */
export const prependVersion = (versions: ResumeVersion[], v: ResumeVersion) => [v, ...versions].slice(0, MAX_VERSIONS);

/** Bullets as a stored analysis had them, or fresh from a new analysis (`fresh`). */
export function bulletsOf(analysis: Analysis | null, fresh: boolean): Bullet[] {
  return list(analysis?.bulletImprovements).map((b) => ({
    section: b.section,
    original: b.original,
    improved: b.improved,
    reason: b.reason,
    editedText: fresh ? (b.improved ?? "") : (b.editedText ?? b.improved ?? ""),
    approved: fresh ? false : Boolean(b.approved),
  }));
}

export interface AppliedEdits {
  text: string;
  bullets: number;
  summary: boolean;
}

/**
 * Each approved bullet replaces the first occurrence of its original, or is appended as "• ..."
 * when the original isn't there; an approved summary goes in front under "PROFESSIONAL SUMMARY".
 */
export function applyEdits(text: string, bullets: Bullet[], summary: string, summaryApproved: boolean): AppliedEdits {
  let out = text;
  let applied = 0;
  for (const b of bullets) {
    const replacement = b.editedText || b.improved || "";
    if (!b.approved || replacement === "") continue;
    const original = b.original ?? "";
    const at = original === "" ? -1 : out.indexOf(original);
    out = at >= 0 ? out.slice(0, at) + replacement + out.slice(at + original.length) : `${out}\n• ${replacement}`;
    applied += 1;
  }
  const withSummary = summaryApproved && summary.trim() !== "";
  if (withSummary) out = `PROFESSIONAL SUMMARY\n${summary}\n\n${out}`;
  return { text: out, bullets: applied, summary: withSummary };
}

export const appliedLabel = (a: AppliedEdits) => `Approved Edits (${a.bullets} bullets${a.summary ? " + summary" : ""})`;

export const improvedFileName = (resumeFileName: string | undefined) =>
  resumeFileName ? `improved-${resumeFileName}` : "improved-resume.txt";

/** "cv.pdf" -> "cv-orvane"; without a resume, "resume-orvane". */
export function exportBaseName(resumeFileName: string | undefined): string {
  const name = resumeFileName ?? "";
  const dot = name.lastIndexOf(".");
  const stem = dot > 0 ? name.slice(0, dot) : name;
  return `${stem || "resume"}-orvane`;
}

export const kilobytes = (bytes: number) => Math.max(1, Math.round(bytes / 1024));
export const savedNotice = (format: string, bytes: number) => `Saved ${format.toUpperCase()} (${kilobytes(bytes)} KB)`;

export interface TargetJob {
  title: string;
  company?: string;
  description?: string;
}

export const jobLabel = (j: TargetJob) => (j.company ? `${j.title} (${j.company})` : j.title);

export function analyzeBody(resumeText: string, job: TargetJob | null) {
  return job ? { resumeText, targetRole: job.title, jobDescription: job.description ?? "" } : { resumeText };
}
