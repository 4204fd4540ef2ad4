import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";
import { deferred, installTestTransport, type TestTransport } from "../../bridge/testTransport";
import { AppStoreProvider, createAppStore, type AppStore } from "../../stores/appStore";
import RoadmapPage from "./RoadmapPage";
import type { Roadmap } from "./roadmapRules";

let bridge: TestTransport;
let store: AppStore;
let saved: Record<string, unknown>;

const plan = {
  targetRole: "Platform Engineer",
  roadmapTitle: "Four weeks to platform depth",
  executiveSummary: "Focus on reliability.",
  skillGapAnalysis: [],
  learningPaths: [
    { id: "t1", title: "Kubernetes", category: "Infra", priority: "High", estimatedHours: 6, whyItMatters: "Core", keyConcepts: ["Pods"], technicalExercise: "Deploy", practiceQuestions: [] },
    { id: "t2", title: "Observability", category: "Ops", priority: "Medium", estimatedHours: 4, whyItMatters: "Debug", keyConcepts: [], technicalExercise: "Trace", practiceQuestions: ["What is a span?"] },
  ],
  weeklyGoals: [{ week: 1, theme: "Basics", objectives: ["Read"], deliverable: "Notes" }],
  dailyPracticeTasks: [{ dayLabel: "Mon", taskTitle: "Probes", durationMinutes: 30 }],
  recommendedMockInterviews: [{ interviewType: "technical", focusArea: "K8s", whenToTake: "Week 2" }],
};

async function renderPage() {
  store = createAppStore();
  render(
    <AppStoreProvider value={store}>
      <RoadmapPage />
    </AppStoreProvider>,
  );
  await act(async () => {});
}

beforeEach(() => {
  saved = {};
  bridge = installTestTransport()
    .on("list_jobs", () => [{ id: "j1", title: "Platform Engineer", company: "Acme", description: "Run the clusters" }])
    .on("get_resume", () => null)
    .on("get_profile", () => ({ profile: { skills: ["Go", 3] }, facts: [{ text: "Ran on-call" }] }))
    .on("get_career_store", ({ key }) => saved[key as string] ?? null)
    .on("save_career_store", ({ key, value }) => {
      saved[key as string] = value;
      return null;
    })
    .on("career_api_post", () => plan);
});

describe("learning roadmap page", () => {
  it("generates from the first job without a report summary and stores the plan unticked", async () => {
    await renderPage();
    expect(screen.getByText("Build Your Personalized Career Roadmap")).toBeTruthy();
    expect((screen.getByLabelText("Target Role") as HTMLInputElement).value).toBe("Platform Engineer");
    await userEvent.selectOptions(screen.getByLabelText("Prep Horizon (Weeks)"), "8");
    await userEvent.click(screen.getByRole("button", { name: "Generate Learning Roadmap" }));
    expect(bridge.callsOf("career_api_post")).toEqual([
      {
        path: "/api/career/roadmap/generate",
        body: {
          targetRole: "Platform Engineer",
          resumeText: "Ran on-call",
          jobDescription: "Run the clusters",
          currentSkills: ["Go"],
          missingSkills: [],
          weeksAvailable: 8,
        },
      },
    ]);
    expect(saved["career:roadmap"]).toEqual({ ...plan, completedTopicIds: [], completedTaskLabels: [] });
    expect(screen.getByText("0/2 (0%)")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Regenerate Roadmap" })).toBeTruthy();
  });

  it("builds one roadmap for two clicks that land before the page re-renders", async () => {
    await renderPage();
    const generate = screen.getByRole("button", { name: "Generate Learning Roadmap" });
    await act(async () => {
      generate.click();
      generate.click();
    });
    expect(bridge.callsOf("career_api_post")).toHaveLength(1);
    expect(screen.getByRole("button", { name: "Regenerate Roadmap" })).toBeTruthy();
  });

  it("saves every tick and new topic at once", async () => {
    saved["career:roadmap"] = { ...plan, completedTopicIds: [], completedTaskLabels: [] };
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Mark Observability complete" }));
    expect((saved["career:roadmap"] as Roadmap).completedTopicIds).toEqual(["t2"]);
    expect(screen.getByText("1/2 (50%)")).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Observability" }).className).toBe("done");

    await userEvent.click(screen.getByLabelText("Mon: Probes"));
    expect((saved["career:roadmap"] as Roadmap).completedTaskLabels).toEqual(["Mon-Probes"]);

    await userEvent.type(screen.getByPlaceholderText("Add custom topic..."), "Service mesh{Enter}");
    const stored = saved["career:roadmap"] as Roadmap;
    expect(stored.learningPaths![0].title).toBe("Service mesh");
    expect(screen.getByText("Topic-Wise Learning Paths (3)")).toBeTruthy();
    expect(screen.getByText("1/3 (33%)")).toBeTruthy();

    await userEvent.click(screen.getByRole("button", { name: "Start Mock Interview" }));
    expect(store.getState().page).toBe("mock");
  });

  it("sends quick ticks to the store one after another, in order", async () => {
    saved["career:roadmap"] = { ...plan, completedTopicIds: [], completedTaskLabels: [] };
    const first = deferred<null>();
    const sent: string[][] = [];
    bridge.on("save_career_store", ({ value }) => {
      sent.push((value as Roadmap).completedTopicIds);
      return sent.length === 1 ? first.promise : null;
    });
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Mark Kubernetes complete" }));
    await userEvent.click(screen.getByRole("button", { name: "Mark Observability complete" }));
    expect(sent).toEqual([["t1"]]);
    await act(async () => first.resolve(null));
    expect(sent).toEqual([["t1"], ["t1", "t2"]]);
  });

  it("shows a failed generation and keeps the form usable", async () => {
    bridge.on("career_api_post", () => {
      throw "Connect your Orvane account on the Account page first.";
    });
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Generate Learning Roadmap" }));
    expect(screen.getByRole("alert").textContent).toBe("Connect your Orvane account on the Account page first.");
    expect(screen.getByRole("button", { name: "Generate Learning Roadmap" })).toHaveProperty("disabled", false);
  });
});
