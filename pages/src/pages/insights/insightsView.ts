// Figures of the insights page from the analytics reply; missing fields show as empty.

export interface Analytics {
  careerReadinessScore?: number | null;
  profileCompleteness?: number | null;
  resumeReadinessScore?: number | null;
  atsCompatibilityScore?: number | null;
  opportunitySummary?: {
    jobsShortlisted?: number;
    applicationsSubmitted?: number;
    activePipelineCount?: number;
    interviewsScheduledOrCompleted?: number;
    offersReceived?: number;
  } | null;
  interviewPerformance?: { mockInterviewsCompleted?: number; averageScoreOutOf10?: number | null } | null;
  skillsSummary?: { technicalSkillsCount?: number; roadmapCompletedItems?: number; roadmapTotalItems?: number } | null;
  readinessLabel?: string | null;
  nextHighImpactActions?: string[] | null;
}

const text = (n: unknown) => (n === null || n === undefined ? "" : String(n));
/** "{n}/{max}", or "—" when the service has no figure yet. */
export const outOf = (n: number | null | undefined, max: number) => (n === null || n === undefined ? "—" : `${n}/${max}`);

export type Figure = [label: string, value: string];

export function headlineFigures(a: Analytics): Figure[] {
  return [
    ["Career readiness", `${text(a.careerReadinessScore)}/100`],
    ["Profile complete", `${text(a.profileCompleteness)}%`],
    ["Resume score", outOf(a.resumeReadinessScore, 100)],
    ["ATS compatibility", outOf(a.atsCompatibilityScore, 100)],
  ];
}

export function pipelineFigures(a: Analytics): Figure[] {
  const o = a.opportunitySummary ?? {};
  return [
    ["Shortlisted", text(o.jobsShortlisted)],
    ["Applied", text(o.applicationsSubmitted)],
    ["Active", text(o.activePipelineCount)],
    ["Interviews", text(o.interviewsScheduledOrCompleted)],
    ["Offers", text(o.offersReceived)],
  ];
}

export function practiceFigures(a: Analytics): Figure[] {
  const p = a.interviewPerformance ?? {};
  const s = a.skillsSummary ?? {};
  return [
    ["Mock interviews", text(p.mockInterviewsCompleted)],
    ["Average score", outOf(p.averageScoreOutOf10, 10)],
    ["Skills on profile", text(s.technicalSkillsCount)],
    ["Roadmap done", `${text(s.roadmapCompletedItems)}/${text(s.roadmapTotalItems)}`],
  ];
}
