import { describe, expect, it } from "vitest";
import {
  addTopic,
  progressText,
  reportSummary,
  roadmapRequest,
  toggleTask,
  toggleTopic,
  type LearningPath,
  type Roadmap,
} from "./roadmapRules";

const path = (id: string): LearningPath => ({
  id,
  title: `Topic ${id}`,
  category: "Core",
  priority: "Medium",
  estimatedHours: 4,
  whyItMatters: "",
  keyConcepts: [],
  technicalExercise: "",
  practiceQuestions: [],
});

const roadmap = (extra: Partial<Roadmap> = {}): Roadmap => ({
  learningPaths: [path("a"), path("b"), path("c")],
  completedTopicIds: [],
  completedTaskLabels: [],
  ...extra,
});

describe("learning roadmap", () => {
  it("counts completed topics out of all topics", () => {
    expect(progressText(roadmap({ learningPaths: [] }))).toBe("0/0 (0%)");
    let r = toggleTopic(roadmap(), "b");
    expect(progressText(r)).toBe("1/3 (33%)");
    r = toggleTopic(toggleTopic(r, "a"), "b");
    expect(r.completedTopicIds).toEqual(["a"]);
  });

  it("puts a custom topic first, counts it and lets it be ticked", () => {
    const r = addTopic(roadmap({ completedTopicIds: ["a"] }), "  Kafka internals ", 42);
    expect(r.learningPaths![0]).toEqual({
      id: "custom-42",
      title: "Kafka internals",
      category: "Custom Goal",
      priority: "High",
      whyItMatters: "Added by you to customize your preparation plan.",
      keyConcepts: [],
      technicalExercise: "Practice and document a hands-on example.",
      practiceQuestions: [],
      estimatedHours: 3,
    });
    expect(progressText(r)).toBe("1/4 (25%)");
    expect(progressText(toggleTopic(r, "custom-42"))).toBe("2/4 (50%)");
  });

  it("gives two tasks with the same day and title one mark", () => {
    const task = { dayLabel: "Mon", taskTitle: "Two pointers", durationMinutes: 30 };
    const r = toggleTask(roadmap({ dailyPracticeTasks: [task, { ...task, durationMinutes: 45 }] }), task);
    expect(r.completedTaskLabels).toEqual(["Mon-Two pointers"]);
    expect(toggleTask(r, { ...task, durationMinutes: 45 }).completedTaskLabels).toEqual([]);
  });

  it("builds the request, leaving out what is empty", () => {
    expect(roadmapRequest({ role: " ", skills: [], resumeText: "", goals: "  ", weeks: 4 })).toEqual({
      targetRole: "Software Engineer",
      currentSkills: [],
      missingSkills: [],
      weeksAvailable: 4,
    });
    const full = roadmapRequest({
      role: " Staff Engineer ",
      skills: ["Go"],
      resumeText: "CV",
      jobDescription: "Own the platform",
      recentReportSummary: reportSummary([{ overallScore: 6, overallAssessment: "Good start" }, { overallScore: 9 }]),
      goals: " Learn Rust ",
      weeks: 8,
    });
    expect(full).toEqual({
      targetRole: "Staff Engineer",
      resumeText: "CV",
      jobDescription: "Own the platform",
      recentReportSummary: "Overall 6/10: Good start",
      userGoals: "Learn Rust",
      currentSkills: ["Go"],
      missingSkills: [],
      weeksAvailable: 8,
    });
  });

  it("has no report summary without reports", () => {
    expect(reportSummary(null)).toBeUndefined();
    expect(reportSummary([])).toBeUndefined();
  });
});
