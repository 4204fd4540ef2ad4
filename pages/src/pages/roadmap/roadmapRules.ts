// The learning roadmap: its stored record, progress, ticking and the generation request.
import type { Job } from "../../bridge";
import { listOf as list, textsOf } from "../../components/replyLists";
import { isRecord, readRecords, textOr, type StoredReader } from "../../components/storedRecords";

export const ROADMAP_KEY = "career:roadmap";
export const HORIZON_WEEKS = [2, 4, 6, 8, 12] as const;
export const DEFAULT_ROLE = "Senior Full-Stack Engineer";

export interface LearningPath {
  id: string;
  title: string;
  category: string;
  priority: string;
  estimatedHours: number;
  whyItMatters: string;
  keyConcepts: string[];
  technicalExercise: string;
  practiceQuestions: string[];
}

export interface DailyTask {
  dayLabel: string;
  taskTitle: string;
  durationMinutes: number;
}

export interface Roadmap {
  targetRole?: string;
  roadmapTitle?: string;
  executiveSummary?: string;
  skillGapAnalysis?: { skill: string; currentLevel: string; targetLevel: string; closingStrategy: string }[];
  learningPaths?: LearningPath[];
  weeklyGoals?: { week: number; theme: string; objectives: string[]; deliverable: string }[];
  dailyPracticeTasks?: DailyTask[];
  recommendedMockInterviews?: { interviewType: string; focusArea: string; whenToTake: string }[];
  completedTopicIds: string[];
  completedTaskLabels: string[];
  [member: string]: unknown;
}

export const roadmapJobLabel = (job: Job) => (job.company ? `${job.title} (${job.company})` : job.title);

/** Entries of a list in the plan that are records; `keep` may refuse one as unreadable. */
function entries<T>(value: unknown, keep: (entry: Record<string, unknown>) => boolean = () => true) {
  return readRecords(value, (entry) => (isRecord(entry) && keep(entry) ? (entry as T) : null));
}

/**
 * The stored roadmap: lists the page relies on are made lists, and a topic without an id or title
 * or an entry that isn't a record is left out. Something stored that isn't a record is left out whole.
 */
export const readRoadmap: StoredReader<Roadmap | null> = (stored) => {
  if (stored === null || stored === undefined) return { value: null, skipped: 0 };
  if (!isRecord(stored)) return { value: null, skipped: 1 };
  const topics = entries<LearningPath>(
    stored.learningPaths,
    (p) => typeof p.id === "string" && typeof p.title === "string",
  );
  const lists = {
    skillGapAnalysis: entries<NonNullable<Roadmap["skillGapAnalysis"]>[number]>(stored.skillGapAnalysis),
    weeklyGoals: entries<NonNullable<Roadmap["weeklyGoals"]>[number]>(stored.weeklyGoals),
    dailyPracticeTasks: entries<DailyTask>(stored.dailyPracticeTasks),
    recommendedMockInterviews: entries<NonNullable<Roadmap["recommendedMockInterviews"]>[number]>(
      stored.recommendedMockInterviews,
    ),
  };
  const skipped = topics.skipped + Object.values(lists).reduce((sum, l) => sum + l.skipped, 0);
  return {
    value: {
      ...stored,
      targetRole: textOr(stored.targetRole, undefined),
      roadmapTitle: textOr(stored.roadmapTitle, undefined),
      executiveSummary: textOr(stored.executiveSummary, undefined),
      learningPaths: topics.value,
      skillGapAnalysis: lists.skillGapAnalysis.value,
      weeklyGoals: lists.weeklyGoals.value,
      dailyPracticeTasks: lists.dailyPracticeTasks.value,
      recommendedMockInterviews: lists.recommendedMockInterviews.value,
      completedTopicIds: textsOf(stored.completedTopicIds),
      completedTaskLabels: textsOf(stored.completedTaskLabels),
    },
    skipped,
  };
};

export function progress(r: Roadmap): { done: number; total: number; percent: number } {
  const topics = list(r.learningPaths);
  const done = topics.filter((t) => r.completedTopicIds.includes(t.id)).length;
  const total = topics.length;
  return { done, total, percent: total === 0 ? 0 : Math.round((done / total) * 100) };
}

export const progressText = (r: Roadmap) => {
  const p = progress(r);
  return `${p.done}/${p.total} (${p.percent}%)`;
};

const toggled = (items: string[], item: string) =>
  items.includes(item) ? items.filter((i) => i !== item) : [...items, item];

export const toggleTopic = (r: Roadmap, id: string): Roadmap => ({
  ...r,
  completedTopicIds: toggled(r.completedTopicIds, id),
});

/** Tasks are known by day and title, so two tasks with both equal share one mark. */
export const taskKey = (t: DailyTask) => `${t.dayLabel}-${t.taskTitle}`;

export const toggleTask = (r: Roadmap, t: DailyTask): Roadmap => ({
  ...r,
  completedTaskLabels: toggled(r.completedTaskLabels, taskKey(t)),
});

/** A topic of the user's own, put first in the list. */
export function addTopic(r: Roadmap, title: string, now: number): Roadmap {
  const topic: LearningPath = {
    id: `custom-${now}`,
    title: title.trim(),
    category: "Custom Goal",
    priority: "High",
    whyItMatters: "Added by you to customize your preparation plan.",
    keyConcepts: [],
    technicalExercise: "Practice and document a hands-on example.",
    practiceQuestions: [],
    estimatedHours: 3,
  };
  return { ...r, learningPaths: [topic, ...list(r.learningPaths)] };
}

/** "Overall 7/10: …" for the newest mock interview report, if there is one. */
export function reportSummary(reports: unknown): string | undefined {
  const newest = Array.isArray(reports) ? reports[0] : undefined;
  if (!newest || typeof newest !== "object") return undefined;
  const r = newest as { overallScore?: unknown; overallAssessment?: unknown };
  return `Overall ${r.overallScore}/10: ${r.overallAssessment}`;
}

export interface RoadmapInputs {
  role: string;
  skills: string[];
  resumeText: string;
  jobDescription?: string;
  recentReportSummary?: string;
  goals: string;
  weeks: number;
}

/** The generation request; texts that are empty or absent are left out. */
export function roadmapRequest(i: RoadmapInputs): Record<string, unknown> {
  const texts = {
    targetRole: i.role.trim() || "Software Engineer",
    resumeText: i.resumeText,
    jobDescription: i.jobDescription,
    recentReportSummary: i.recentReportSummary,
    userGoals: i.goals.trim(),
  };
  const present = Object.entries(texts).filter(([, v]) => typeof v === "string" && v.trim() !== "");
  return {
    ...Object.fromEntries(present),
    currentSkills: i.skills,
    missingSkills: [],
    weeksAvailable: i.weeks,
  };
}

export const profileSkills = (profile: Record<string, unknown> | null | undefined): string[] =>
  Array.isArray(profile?.skills) ? profile.skills.filter((s): s is string => typeof s === "string") : [];
