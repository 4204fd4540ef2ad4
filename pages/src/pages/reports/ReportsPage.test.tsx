import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";
import { deferred, installTestTransport, type TestTransport } from "../../bridge/testTransport";
import { AppStoreProvider, createAppStore, type AppStore } from "../../stores/appStore";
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
let bridge: TestTransport;
let store: AppStore;

async function renderPage() {
  store = createAppStore();
  render(
    <AppStoreProvider value={store}>
      <ReportsPage />
    </AppStoreProvider>,
  );
  await act(async () => {});
}

beforeEach(() => {
  reports = null;
  bridge = installTestTransport().on("get_career_store", () => reports);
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

  it("exports the selected report through the save dialog, once while busy, and names its size", async () => {
    reports = [report("rep-5", { company: "" })];
    const written = deferred<number>();
    bridge.on("shell:save_file_dialog", () => "/home/jane/report.md").on("save_text_file", () => written.promise);
    await renderPage();
    const button = screen.getByRole("button", { name: "Export Report (.md)" });
    await userEvent.click(button);
    await userEvent.click(button);
    expect(button).toHaveProperty("disabled", true);
    await act(async () => written.resolve(1536));

    expect(bridge.callsOf("shell:save_file_dialog")).toEqual([
      { defaultName: "orvane-performance-report-rep-5.md", filters: [{ name: "Markdown", extensions: ["md"] }] },
    ]);
    const saves = bridge.callsOf("save_text_file");
    expect(saves).toHaveLength(1);
    expect(saves[0].path).toBe("/home/jane/report.md");
    expect((saves[0].text as string).split("\n")[0]).toBe("# Orvane Interview Performance Report — Role rep-5");
    expect(store.getState().notice).toBe("Saved report (2 KB)");
    expect(button).toHaveProperty("disabled", false);
  });

  it("saves nothing when the dialog is cancelled, and shows a failed save's sentence", async () => {
    reports = [report("rep-5")];
    bridge.on("shell:save_file_dialog", () => null).on("save_text_file", () => {
      throw "Could not save the file: Permission denied";
    });
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Export Report (.md)" }));
    expect(bridge.callsOf("save_text_file")).toEqual([]);
    expect(store.getState().notice).toBeNull();

    bridge.on("shell:save_file_dialog", () => "/read-only/report.md");
    await userEvent.click(screen.getByRole("button", { name: "Export Report (.md)" }));
    expect(screen.getByRole("alert").textContent).toContain("Could not save the file: Permission denied");
    expect(store.getState().notice).toBeNull();
  });
});
