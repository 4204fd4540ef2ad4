// What the job page computes without the backend: search queries, the job built from an
// opening, the resume text sent for matching, and the service replies read defensively.
import type { JobDraft, MatchRequest } from "../../bridge/jobs";
import type { ProfileWithFacts, Resume } from "../../bridge/resume";
import type { StoredReader } from "../../components/storedRecords";

export const TITLE_LIMIT = 200;
export const COMPANY_LIMIT = 200;
export const DESCRIPTION_LIMIT = 15_000;
/** Shorter descriptions (after trimming) are not worth a match analysis. */
export const MIN_MATCH_DESCRIPTION = 30;
export const SHOWN_SKILLS = 5;
export const SHOWN_QUESTIONS = 3;
/** The career store key of an analysis made for a job without an id. */
export const DRAFT_KEY = "draft";

export const DEFAULT_SEARCH = "Software Engineer";
/** How long typing must pause before the opening search runs. */
export const SEARCH_PAUSE_MS = 300;
export const DEFAULT_LOCATION = "Bengaluru";

export interface LocationChoice {
  label: string;
  value: string;
}

export const LOCATION_GROUPS: { label: string; choices: LocationChoice[] }[] = [
  {
    label: "India",
    choices: [
      { label: "All India", value: "ALL" },
      { label: "Bengaluru", value: "Bengaluru" },
      { label: "Hyderabad", value: "Hyderabad" },
      { label: "Pune", value: "Pune" },
      { label: "Mumbai", value: "Mumbai" },
      { label: "Delhi NCR", value: "Delhi" },
      { label: "Chennai", value: "Chennai" },
      { label: "Remote (India)", value: "Remote" },
    ],
  },
  {
    label: "Worldwide",
    choices: [
      { label: "Anywhere (worldwide)", value: "GLOBAL:ALL" },
      { label: "Remote (worldwide)", value: "GLOBAL:Remote" },
      { label: "United States", value: "GLOBAL:United States" },
      { label: "United Kingdom", value: "GLOBAL:United Kingdom" },
      { label: "Canada", value: "GLOBAL:Canada" },
      { label: "Germany", value: "GLOBAL:Germany" },
      { label: "Netherlands", value: "GLOBAL:Netherlands" },
      { label: "Singapore", value: "GLOBAL:Singapore" },
      { label: "UAE (Dubai)", value: "GLOBAL:Dubai" },
      { label: "Australia", value: "GLOBAL:Australia" },
    ],
  },
];

const GLOBAL_PREFIX = "GLOBAL:";

/** The region and location a location choice stands for; "ALL" (or nothing) means no location. */
export function searchArea(value: string): { region: "india" | "global"; location: string | null } {
  const global = value.startsWith(GLOBAL_PREFIX);
  const location = global ? value.slice(GLOBAL_PREFIX.length) : value;
  return { region: global ? "global" : "india", location: location === "" || location === "ALL" ? null : location };
}

/** The form-encoded query of an opening search. */
export function opportunitiesQuery(text: string, locationValue: string): string {
  const params = new URLSearchParams();
  const q = text.trim();
  if (q !== "") params.set("q", q);
  const { region, location } = searchArea(locationValue);
  params.set("region", region);
  if (location !== null) params.set("location", location);
  return params.toString();
}

export const emptyJob = (): JobDraft => ({ id: null, title: "", company: "", description: "" });

export const canAnalyze = (description: string) => Array.from(description.trim()).length >= MIN_MATCH_DESCRIPTION;

/** The career store key of a job's analysis. */
export const matchKey = (job: Pick<JobDraft, "id">) => job.id ?? DRAFT_KEY;

// ---- service replies --------------------------------------------------------------------------

const text = (value: unknown): string => (typeof value === "string" ? value : "");
const texts = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];
const isObject = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === "object" && !Array.isArray(value);

export interface Opportunity {
  id: string;
  title: string;
  company: string;
  location: string;
  salaryRangeInrLakhs: string;
  workMode: string;
  fitScore: number | null;
  whyItFits: string;
  requiredSkills: string[];
  description: string;
  applyUrl: string;
}

function readOpportunity(value: unknown): Opportunity | null {
  if (!isObject(value)) return null;
  return {
    id: typeof value.id === "string" || typeof value.id === "number" ? String(value.id) : "",
    title: text(value.title),
    company: text(value.company),
    location: text(value.location),
    salaryRangeInrLakhs: text(value.salaryRangeInrLakhs),
    workMode: text(value.workMode),
    fitScore: typeof value.fitScore === "number" && Number.isFinite(value.fitScore) ? value.fitScore : null,
    whyItFits: text(value.whyItFits),
    requiredSkills: texts(value.requiredSkills),
    description: text(value.description),
    applyUrl: text(value.applyUrl),
  };
}

/** The openings and feed names of a search reply, or null when the reply has no opening list. */
export function readSearchReply(reply: unknown): { opportunities: Opportunity[]; sources: string[] } | null {
  if (!isObject(reply) || !Array.isArray(reply.opportunities)) return null;
  return {
    opportunities: reply.opportunities.map(readOpportunity).filter((o): o is Opportunity => o !== null),
    sources: texts(reply.sourcesQueried),
  };
}

/** "{location} · {salary} · {work mode}", leaving out what the opening doesn't give. */
export const opportunityLine = (o: Opportunity) =>
  [o.location, o.salaryRangeInrLakhs, o.workMode].filter((part) => part !== "").join(" · ");

/** The unsaved job an opening becomes when the user picks it as a target. */
export function jobFromOpportunity(o: Opportunity): JobDraft {
  const description = [
    `${o.title} at ${o.company} (${o.location})`,
    `Compensation: ${o.salaryRangeInrLakhs}`,
    `Required Skills: ${o.requiredSkills.join(", ")}`,
    "",
    o.description,
  ].join("\n");
  return { id: null, title: o.title, company: o.company, description };
}

/** The resume text and every non-empty fact, one per line. */
export function resumeTextFor(
  resume: Pick<Resume, "text" | "preview"> | null,
  profile: Pick<ProfileWithFacts, "facts"> | null,
): string {
  const parts = [resume?.text || resume?.preview || "", ...(profile?.facts ?? []).map((f) => text(f?.text))];
  return parts.filter((part) => part.trim() !== "").join("\n");
}

/** The analysis request; empty title, company and resume text are left out. */
export function matchRequest(job: JobDraft, resumeText: string): MatchRequest {
  const body: MatchRequest = { jobDescription: job.description };
  if (job.title.trim() !== "") body.jobTitle = job.title;
  if (job.company.trim() !== "") body.company = job.company;
  if (resumeText.trim() !== "") body.resumeText = resumeText;
  return body;
}

export interface MatchView {
  score: string;
  label: string;
  summary: string;
  difficulty: string;
  matched: string[];
  gaps: string[];
  questions: { question: string; prepTip: string }[];
}

/** What the editor shows of a stored analysis; null when there is none. */
export function readMatch(analysis: unknown): MatchView | null {
  if (!isObject(analysis)) return null;
  const assessment = isObject(analysis.matchAssessment) ? analysis.matchAssessment : {};
  const difficulty = isObject(analysis.interviewDifficulty) ? analysis.interviewDifficulty : {};
  const score = assessment.alignmentScore;
  const questions = Array.isArray(analysis.likelyInterviewQuestions) ? analysis.likelyInterviewQuestions : [];
  return {
    score: typeof score === "number" || typeof score === "string" ? `${score}%` : "",
    label: text(assessment.alignmentLabel),
    summary: text(assessment.compatibilitySummary),
    difficulty: text(difficulty.level),
    matched: texts(assessment.matchedSkills),
    gaps: texts(assessment.missingSkills),
    questions: questions
      .filter(isObject)
      .slice(0, SHOWN_QUESTIONS)
      .map((q) => ({ question: text(q.question), prepTip: text(q.prepTip) })),
  };
}

/** The stored analyses map; anything else in the store is one record left out. */
export const readMatches: StoredReader<Record<string, unknown>> = (value) =>
  isObject(value) ? { value, skipped: 0 } : { value: {}, skipped: value === null || value === undefined ? 0 : 1 };
