import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { installMockBridge } from "../../bridge/mock";
import ReportsPage from "./ReportsPage";
import type { PerformanceReport } from "./reportRules";

const report = (id: string, extra: Partial<PerformanceReport> = {}): PerformanceReport => ({
  id,
  sessionId: "mock-1",
  role: `Role ${id}`,
  company: "Acme",
  interviewType: "behavioral",
  createdAtMs: Date.UTC(2026, 3, 1),
  overallScore: 6,
  overallAssessment: "Clear but short.",
  disclaimer: "Guidance only.",
  categoryScores: [{ category: "Clarity", score: 7, rationale: "Structured", evidenceQuote: "First, I <b>listened</b>" }],
  strongestAnswers: [],
  weakestAnswers: [],
  improvementRoadmap: [{ step: "Add results", timeframe: "This week", action: "Quantify outcomes" }],
  ...extra,
});

let reports: PerformanceReport[] | null;

async function renderPage() {
  render(<ReportsPage />);
  await act(async () => {});
}

beforeEach(() => {
  reports = null;
  installMockBridge().on("get_career_store", () => reports);
});

describe("performance reports page", () => {
  it("invites a mock interview when there are no reports", async () => {
    await renderPage();
    expect(screen.getByText("No Performance Reports Yet")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Export Report (.md)" })).toBeNull();
  });

  it("selects the newest report and leaves out empty sections and missing metrics", async () => {
    reports = [report("a"), report("b", { speechMetrics: { totalWords: 420, fillerWordCount: 12, fillerRatePer100Words: 2.9, estimatedWordsPerMinute: 0, averageResponseLatencyMs: 1850, measurementNote: "From typed text." } })];
    await renderPage();
    expect(screen.getByText("Role a · Acme")).toBeTruthy();
    expect(screen.queryByText("Objective Transcript & Delivery Metrics")).toBeNull();
    expect(screen.queryByText("Answers to Improve & Model Rewrites")).toBeNull();
    expect(screen.getByText("“First, I <b>listened</b>”")).toBeTruthy();

    await userEvent.click(within(screen.getByRole("list", { name: "Reports" })).getByRole("button", { name: /Role b/ }));
    expect(screen.getByText("Objective Transcript & Delivery Metrics")).toBeTruthy();
    expect(screen.getByText("12 (2.9%)")).toBeTruthy();
    expect(screen.getByText("Text mode")).toBeTruthy();
    expect(screen.getByText("1.9s")).toBeTruthy();
  });

  it("exports the selected report as a Markdown download", async () => {
    reports = [report("rep-5", { company: "" })];
    const blobs: Blob[] = [];
    URL.createObjectURL = vi.fn((blob: Blob) => {
      blobs.push(blob);
      return "blob:report";
    });
    URL.revokeObjectURL = vi.fn();
    let downloaded = "";
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      downloaded = this.download;
    });
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Export Report (.md)" }));
    expect(downloaded).toBe("orvane-performance-report-rep-5.md");
    expect(blobs[0].type).toBe("text/markdown;charset=utf-8");
    const text = await new Promise<string>((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result as string);
      reader.readAsText(blobs[0]);
    });
    expect(text.split("\n")[0]).toBe("# Orvane Interview Performance Report — Role rep-5");
  });
});
