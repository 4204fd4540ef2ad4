import { describe, expect, it } from "vitest";
import { headlineFigures, pipelineFigures, practiceFigures } from "./insightsView";

describe("insights figures", () => {
  it("show scores out of their maximum and a dash where the service has none", () => {
    const a = {
      careerReadinessScore: 62,
      profileCompleteness: 80,
      resumeReadinessScore: null,
      atsCompatibilityScore: 71,
      interviewPerformance: { mockInterviewsCompleted: 3, averageScoreOutOf10: null },
      skillsSummary: { technicalSkillsCount: 9, roadmapCompletedItems: 2, roadmapTotalItems: 10 },
      opportunitySummary: {
        jobsShortlisted: 5,
        applicationsSubmitted: 4,
        activePipelineCount: 3,
        interviewsScheduledOrCompleted: 2,
        offersReceived: 1,
      },
    };
    expect(headlineFigures(a)).toEqual([
      ["Career readiness", "62/100"],
      ["Profile complete", "80%"],
      ["Resume score", "—"],
      ["ATS compatibility", "71/100"],
    ]);
    expect(pipelineFigures(a).map(([, v]) => v)).toEqual(["5", "4", "3", "2", "1"]);
    expect(practiceFigures(a)).toEqual([
      ["Mock interviews", "3"],
      ["Average score", "—"],
      ["Skills on profile", "9"],
      ["Roadmap done", "2/10"],
    ]);
    expect(practiceFigures({ interviewPerformance: { averageScoreOutOf10: 7.5 } })[1]).toEqual(["Average score", "7.5/10"]);
  });
});
