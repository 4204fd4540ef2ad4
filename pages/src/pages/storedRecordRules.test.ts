// The page rules fed with stored records of every wrong shape: each reader either reads a record or
// counts it as left out, and what it reads never breaks the rules that format and change it.
import { describe, expect, it } from "vitest";
import { readMatch, readMatches } from "./job/jobRules";
import { historyLine, historyRound, putFirst, readMockSessions, reportRequest, roundLabel, turnRequest, type Conversation } from "./mock/mockRules";
import { readReports, reportListLine, reportMarkdown, roleLine } from "./reports/reportRules";
import { activeVersion, prependVersion, readVersions, restoredVersions } from "./resume/resumeRules";
import { addTopic, progressText, readRoadmap, toggleTask, toggleTopic } from "./roadmap/roadmapRules";

// What JSON can hold, of the wrong kind at each level a record has.
const SHAPES: unknown[] = [
  null,
  0,
  42.5,
  "text",
  true,
  [],
  [null],
  {},
  { id: 7 },
  { id: "r" },
  { id: "r", text: null, turns: "none", startedAtMs: "soon", createdAtMs: {}, elapsedSeconds: [] },
  { id: "r", role: {}, company: [], interviewType: 3, experienceLevel: null, overallScore: { of: 10 } },
  { id: "r", turns: [null, 3, "x", { speaker: "robot", text: "hi" }, { speaker: "candidate", text: 5 }, { speaker: "interviewer", text: "ok", questionCategory: {} }] },
  { id: "r", text: "resume", createdAtMs: 1e300, overallScore: "high" },
  { id: "r", categoryScores: "none", weakestAnswers: [null], improvementRoadmap: {}, speechMetrics: "fast" },
  { learningPaths: [null, { id: 1 }, { id: "t", title: "T" }], completedTopicIds: "t", dailyPracticeTasks: {} },
];

const CONVERSATION: Conversation = {
  role: "SRE",
  company: "",
  experienceLevel: "mid",
  interviewType: "technical",
  resumeText: "",
  jobDescription: "",
  targetQuestionCount: 5,
};

const accounted = (read: { value: unknown[]; skipped: number }, stored: unknown[]) =>
  expect(read.value.length + read.skipped).toBeGreaterThanOrEqual(stored.length);

describe.each(SHAPES.map((shape) => [JSON.stringify(shape), shape]))("a stored %s", (_, shape) => {
  it("is a mock session the history, requests and saving can use, or is left out", () => {
    const read = readMockSessions([shape]);
    accounted(read, [shape]);
    for (const s of read.value) {
      expect(() => [historyLine(s), historyRound(s.interviewType), roundLabel(s.interviewType)]).not.toThrow();
      expect(() => [turnRequest(CONVERSATION, s.turns, "answer"), reportRequest(s, CONVERSATION)]).not.toThrow();
      expect(putFirst(read.value, s)[0]).toBe(s);
    }
  });

  it("is a report the list line and Markdown export can use, or is left out", () => {
    const read = readReports([shape]);
    accounted(read, [shape]);
    for (const r of read.value) expect(() => [reportListLine(r), reportMarkdown(r), roleLine(r)]).not.toThrow();
  });

  it("is a resume version the page can show, make active and restore, or is left out", () => {
    const read = readVersions([shape]);
    accounted(read, [shape]);
    const dates = new Intl.DateTimeFormat(undefined, { dateStyle: "medium", timeStyle: "short" });
    for (const v of read.value) {
      expect(() => dates.format(new Date(v.createdAtMs))).not.toThrow();
      expect(typeof activeVersion(read.value, v.text)).toBe("number");
      expect(restoredVersions(prependVersion(read.value, { ...v, id: "new" }), v)[0]).toBe(v);
    }
  });

  it("is a roadmap, or a topic or task of one, that progress and ticking can use, or is left out", () => {
    for (const stored of [shape, { learningPaths: [shape], dailyPracticeTasks: [shape], weeklyGoals: [shape] }]) {
      const { value: r } = readRoadmap(stored);
      if (r === null) continue;
      expect(() => progressText(addTopic(r, "Own topic", 1))).not.toThrow();
      for (const topic of r.learningPaths ?? []) expect(toggleTopic(r, topic.id).completedTopicIds).toContain(topic.id);
      for (const task of r.dailyPracticeTasks ?? []) expect(() => toggleTask(r, task)).not.toThrow();
    }
  });

  it("is a match map whose entries the editor can show", () => {
    const { value } = readMatches(shape);
    for (const analysis of Object.values(value)) expect(() => readMatch(analysis)).not.toThrow();
  });
});
