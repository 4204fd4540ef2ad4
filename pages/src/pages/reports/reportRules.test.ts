import { describe, expect, it } from "vitest";
import { buildReport, latencyText, paceText, reportFileName, reportMarkdown, type PerformanceReport } from "./reportRules";

const evaluation = {
  overallScore: 7.5,
  overallAssessment: "Solid structure, thin on metrics.",
  disclaimer: "AI generated; use as guidance.",
  categoryScores: [
    { category: "Clarity", score: 8, rationale: "Clear steps", evidenceQuote: "First I measured" },
    { category: "STAR", score: 6, rationale: "Result missing" },
  ],
  strongestAnswers: [{ question: "Why us?", whyStrong: "Specific" }],
  weakestAnswers: [{ question: "A failure?", gapIdentified: "No result", suggestedImprovedAnswer: "Say what changed." }],
  improvementRoadmap: [{ step: "Quantify", timeframe: "1 week", action: "Add numbers to stories" }],
};

const session = { id: "mock-1", role: "Data Engineer", company: "Acme", interviewType: "behavioral" };

describe("performance reports", () => {
  it("keeps the evaluation and names the interview it came from", () => {
    const report = buildReport({ ...evaluation, id: "from-service" }, session, 1_700_000_000_000);
    expect(report).toMatchObject({
      ...evaluation,
      id: "rep-1700000000000",
      sessionId: "mock-1",
      role: "Data Engineer",
      company: "Acme",
      interviewType: "behavioral",
      createdAtMs: 1_700_000_000_000,
    });
    expect(reportFileName(report)).toBe("orvane-performance-report-rep-1700000000000.md");
  });

  it("exports Markdown in the documented order", () => {
    const lines = reportMarkdown(buildReport(evaluation, session, 0)).split("\n");
    expect(lines[0]).toBe("# Orvane Interview Performance Report — Data Engineer (Acme)");
    expect(lines[1]).toMatch(/^Date: /);
    expect(lines.slice(2)).toEqual([
      "Interview Type: behavioral",
      "Overall Score: 7.5/10",
      "",
      "## Executive Assessment",
      "Solid structure, thin on metrics.",
      "",
      "## Category Rubric Scores",
      '- **Clarity: 8/10** — Clear steps ("First I measured")',
      "- **STAR: 6/10** — Result missing",
      "",
      "## Strongest Answers",
      "- **Q:** Why us?",
      "  - **Why strong:** Specific",
      "",
      "## Areas for Improvement & Suggested Answers",
      "- **Q:** A failure?",
      "  - **Gap:** No result",
      "  - **Suggested Improved Answer:** Say what changed.",
      "",
      "## Personalized Improvement Roadmap",
      "- **Quantify (1 week):** Add numbers to stories",
      "",
      "---",
      "AI generated; use as guidance.",
    ]);
  });

  it("has no brackets in the title without a company", () => {
    const report: PerformanceReport = buildReport(evaluation, { ...session, company: "" }, 0);
    expect(reportMarkdown(report).split("\n")[0]).toBe("# Orvane Interview Performance Report — Data Engineer");
  });

  it.each([
    [{ estimatedWordsPerMinute: 132 }, "132 WPM"],
    [{ estimatedWordsPerMinute: 0 }, "Text mode"],
    [{}, "Text mode"],
  ])("pace of %o is %s", (m, text) => expect(paceText(m)).toBe(text));

  it.each([
    [{ averageResponseLatencyMs: 1234 }, "1.2s"],
    [{ averageResponseLatencyMs: 0 }, "0.0s"],
    [{}, "N/A"],
  ])("latency of %o is %s", (m, text) => expect(latencyText(m)).toBe(text));
});
