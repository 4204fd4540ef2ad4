import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, installTestTransport, type TestTransport } from "../../bridge/testTransport";
import { AppStoreProvider, createAppStore, type AppStore } from "../../stores/appStore";
import type { PerformanceReport } from "../reports/reportRules";
import MockPage, { NO_DICTATION } from "./MockPage";
import { forgetMockPage, keptMockPage } from "./mockKeep";
import type { MockSession } from "./mockRules";

let bridge: TestTransport;
let store: AppStore;
let saved: Record<string, unknown>;
let turnReplies: Record<string, unknown>[];

async function renderPage() {
  store = createAppStore();
  store.setState({ page: "mock" });
  render(
    <AppStoreProvider value={store}>
      <MockPage />
    </AppStoreProvider>,
  );
  await act(async () => {});
}

const posts = (path: string) =>
  bridge.callsOf("career_api_post").filter((c) => c.path === path).map((c) => c.body as Record<string, unknown>);

async function startInterview() {
  await renderPage();
  await userEvent.click(screen.getByRole("button", { name: "Start Voice Mock Interview" }));
}

beforeEach(() => {
  forgetMockPage();
  saved = {};
  turnReplies = [
    { interviewerResponse: "Tell me about a system you scaled.", questionCategory: "technical", coachingHint: "Use numbers." },
    {
      interviewerResponse: "How did you measure it?",
      questionCategory: "follow-up",
      coachingHint: "Name the metric.",
      quickFeedbackOnLastAnswer: "Good structure.",
      isInterviewComplete: false,
    },
  ];
  bridge = installTestTransport()
    .on("list_jobs", () => [{ id: "j1", title: "Data Engineer", company: "Acme", description: "Pipelines at scale" }])
    .on("get_resume", () => ({ text: "Ten years of data work" }))
    .on("get_profile", () => ({ profile: null, facts: [{ text: "Built Kafka pipelines" }] }))
    .on("get_career_store", ({ key }) => saved[key as string] ?? null)
    .on("save_career_store", ({ key, value }) => {
      saved[key as string] = value;
      return null;
    })
    .on("career_api_post", ({ path }) => {
      if (path === "/api/career/mock/turn") return turnReplies.shift();
      return {
        overallScore: 7,
        overallAssessment: "Good",
        categoryScores: [],
        strongestAnswers: [],
        weakestAnswers: [],
        improvementRoadmap: [],
      };
    });
});

describe("mock interview", () => {
  it("starts from the first saved job with the candidate context", async () => {
    await renderPage();
    expect((screen.getByLabelText("Target Role Title") as HTMLInputElement).value).toBe("Data Engineer");
    expect((screen.getByLabelText("Company (Optional)") as HTMLInputElement).value).toBe("Acme");
    expect(screen.getByText("Mock Interview History (0)")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: /System Design/ }));
    await userEvent.click(screen.getByRole("button", { name: "Start Voice Mock Interview" }));

    expect(posts("/api/career/mock/turn")[0]).toEqual({
      role: "Data Engineer",
      company: "Acme",
      experienceLevel: "senior",
      interviewType: "system_design",
      resumeText: "Ten years of data work\nBuilt Kafka pipelines",
      jobDescription: "Pipelines at scale",
      history: [],
      targetQuestionCount: 5,
    });
    expect(screen.getByText("Data Engineer · Acme")).toBeTruthy();
    expect(screen.getByText("System Design Interview · senior level")).toBeTruthy();
    expect(screen.getByText("Tell me about a system you scaled.")).toBeTruthy();
    expect(screen.getByText("Use numbers.")).toBeTruthy();
    const stored = saved["career:mock_interviews"] as MockSession[];
    expect(stored).toHaveLength(1);
    expect(stored[0]).toMatchObject({ role: "Data Engineer", completed: false, turns: [{ speaker: "interviewer" }] });
  });

  it("sends a pasted answer without a duration, and keeps it when the reply fails", async () => {
    await startInterview();
    turnReplies = [];
    bridge.on("career_api_post", () => {
      throw "The service is not reachable. Check your connection and try again.";
    });
    fireEvent.change(screen.getByLabelText("Your answer"), { target: { value: "I sharded the database." } });
    await userEvent.click(screen.getByRole("button", { name: "Submit Answer" }));

    expect(screen.getByRole("alert").textContent).toBe("The service is not reachable. Check your connection and try again.");
    const stored = saved["career:mock_interviews"] as MockSession[];
    const answer = stored[0].turns[1];
    expect(answer).toMatchObject({ speaker: "candidate", text: "I sharded the database." });
    expect(answer.durationMs).toBeUndefined();
    expect(answer.responseLatencyMs).toBeGreaterThanOrEqual(500);
    expect(screen.getByText("I sharded the database.")).toBeTruthy();
  });

  it("allows a report from two turns: stores it, completes the session and opens the reports", async () => {
    await startInterview();
    const finish = screen.getByRole("button", { name: "Finish & Generate Report" });
    expect(finish).toHaveProperty("disabled", true);

    await userEvent.type(screen.getByLabelText("Your answer"), "We moved to partitioned topics.");
    await userEvent.click(screen.getByRole("button", { name: "Submit Answer" }));
    const next = posts("/api/career/mock/turn")[1];
    expect(next.candidateMessage).toBe("We moved to partitioned topics.");
    expect(next.history).toHaveLength(1);
    expect(screen.getByText("Good structure.")).toBeTruthy();
    const typed = (saved["career:mock_interviews"] as MockSession[])[0].turns[1];
    expect(typed.durationMs).toBeGreaterThanOrEqual(1500);

    saved["career:reports"] = Array.from({ length: 30 }, (_, i) => ({ id: `old-${i}` }));
    await userEvent.click(finish);
    const evaluate = posts("/api/career/reports/evaluate")[0];
    expect(evaluate.turns).toHaveLength(3);
    expect(evaluate).toMatchObject({ role: "Data Engineer", company: "Acme", interviewType: "technical" });
    const reports = saved["career:reports"] as PerformanceReport[];
    expect(reports).toHaveLength(30);
    expect(reports[0]).toMatchObject({ overallScore: 7, role: "Data Engineer" });
    expect(reports.at(-1)!.id).toBe("old-28");
    const session = (saved["career:mock_interviews"] as MockSession[])[0];
    expect(session).toMatchObject({ completed: true, reportId: reports[0].id });
    expect(store.getState().page).toBe("reports");
  });

  it("sends nothing more while the interviewer is thinking", async () => {
    await startInterview();
    const pending = deferred<unknown>();
    bridge.on("career_api_post", () => pending.promise);
    await userEvent.type(screen.getByLabelText("Your answer"), "First answer");
    await userEvent.click(screen.getByRole("button", { name: "Submit Answer" }));
    expect(screen.getByRole("button", { name: /Interviewer thinking…/ })).toHaveProperty("disabled", true);
    await act(async () => pending.resolve(turnReplies[1]));
    expect(posts("/api/career/mock/turn")).toHaveLength(2);
  });

  it("runs the clock until paused, and disables answering while paused", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      await startInterview();
      await act(async () => vi.advanceTimersByTime(3_000));
      expect(screen.getByLabelText("Interview time").textContent).toBe("0:03");
      fireEvent.click(screen.getByRole("button", { name: "Pause" }));
      expect(screen.getByText("PAUSED")).toBeTruthy();
      expect(screen.getByLabelText("Your answer")).toHaveProperty("disabled", true);
      await act(async () => vi.advanceTimersByTime(5_000));
      expect(screen.getByLabelText("Interview time").textContent).toBe("0:03");
    } finally {
      vi.useRealTimers();
    }
  });

  it("lists stored sessions and reopens one", async () => {
    saved["career:mock_interviews"] = [
      {
        id: "mock-1",
        role: "SRE",
        company: "",
        experienceLevel: "mid",
        interviewType: "system_design",
        startedAtMs: Date.UTC(2026, 0, 2),
        elapsedSeconds: 125,
        completed: true,
        turns: [
          { speaker: "interviewer", text: "Q1", timestampMs: 1 },
          { speaker: "candidate", text: "A1", timestampMs: 2 },
        ],
      },
    ];
    await renderPage();
    const history = screen.getByRole("region", { name: "Mock interview history" });
    expect(within(history).getByText("system design")).toBeTruthy();
    expect(within(history).getByText(/· 2 turns · 2:05$/)).toBeTruthy();
    await userEvent.click(within(history).getByRole("button"));
    expect(screen.getByText("Mock Interview Complete")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Generate Performance Report" })).toBeTruthy();
  });

  it("follows new turns in a web view whose scrolling returns a promise", async () => {
    // Chromium's scrollIntoView answers with a promise; an effect must not hand that back to React.
    const scroll = vi.fn(() => Promise.resolve());
    Object.defineProperty(Element.prototype, "scrollIntoView", { value: scroll, configurable: true });
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    try {
      await startInterview();
      await screen.findByText("Tell me about a system you scaled.");
      await waitFor(() => expect(scroll).toHaveBeenCalled());
      const afterFirstTurn = scroll.mock.calls.length;
      await userEvent.type(screen.getByLabelText("Your answer"), "An answer");
      await userEvent.click(screen.getByRole("button", { name: "Submit Answer" }));
      await screen.findByText("How did you measure it?");
      // The answer and the reply may land in one render or two; either way the view followed them.
      await waitFor(() => expect(scroll.mock.calls.length).toBeGreaterThan(afterFirstTurn));
      expect(errors).not.toHaveBeenCalled();
    } finally {
      delete (Element.prototype as { scrollIntoView?: unknown }).scrollIntoView;
    }
  });

  it("resumes the open interview after the page was left, without the unsent text", async () => {
    await startInterview();
    await userEvent.click(screen.getByRole("button", { name: "Voice ON" }));
    await userEvent.type(screen.getByLabelText("Your answer"), "Half an answer");
    cleanup();

    await renderPage();
    expect(screen.getByText("Tell me about a system you scaled.")).toBeTruthy();
    expect(screen.getByText("Use numbers.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Voice Muted" })).toBeTruthy();
    expect((screen.getByLabelText("Your answer") as HTMLTextAreaElement).value).toBe("");
    await userEvent.type(screen.getByLabelText("Your answer"), "A full answer");
    await userEvent.click(screen.getByRole("button", { name: "Submit Answer" }));
    // The resumed conversation still carries the job description and candidate context.
    expect(posts("/api/career/mock/turn")[1]).toMatchObject({
      jobDescription: "Pipelines at scale",
      resumeText: "Ten years of data work\nBuilt Kafka pipelines",
      candidateMessage: "A full answer",
    });

    await userEvent.click(screen.getByRole("button", { name: "Finish & Generate Report" }));
    expect(keptMockPage().openId).toBeNull();
  });

  it("takes the first saved job on a later visit when the form was left untouched, and keeps a touched one", async () => {
    const jobs: unknown[] = [];
    bridge.on("list_jobs", () => jobs);
    await renderPage();
    expect((screen.getByLabelText("Target Role Title") as HTMLInputElement).value).toBe("Senior Software Engineer");
    cleanup();

    jobs.push({ id: "j1", title: "Data Engineer", company: "Acme", description: "Pipelines at scale" });
    await renderPage();
    expect((screen.getByLabelText("Target Role Title") as HTMLInputElement).value).toBe("Data Engineer");
    expect((screen.getByLabelText("Company (Optional)") as HTMLInputElement).value).toBe("Acme");
    await userEvent.selectOptions(screen.getByLabelText("Use saved Job Context"), "Custom role below");
    await userEvent.clear(screen.getByLabelText("Target Role Title"));
    await userEvent.type(screen.getByLabelText("Target Role Title"), "SRE");
    cleanup();

    await renderPage();
    expect((screen.getByLabelText("Target Role Title") as HTMLInputElement).value).toBe("SRE");
  });

  it("saves no report over a report list it could not read", async () => {
    saved["career:mock_interviews"] = [
      {
        id: "mock-1",
        role: "SRE",
        company: "",
        experienceLevel: "mid",
        interviewType: "technical",
        startedAtMs: 1,
        elapsedSeconds: 60,
        completed: true,
        turns: [
          { speaker: "interviewer", text: "Q1", timestampMs: 1 },
          { speaker: "candidate", text: "A1", timestampMs: 2 },
        ],
      },
    ];
    bridge.on("get_career_store", ({ key }) => {
      if (key === "career:reports") throw "Database error: the store is locked.";
      return saved[key as string] ?? null;
    });
    await renderPage();
    await userEvent.click(within(screen.getByRole("region", { name: "Mock interview history" })).getByRole("button"));
    await userEvent.click(screen.getByRole("button", { name: "Generate Performance Report" }));

    expect(screen.getByRole("alert").textContent).toBe("Database error: the store is locked.");
    expect(bridge.callsOf("save_career_store").map((c) => c.key)).toEqual([]);
    expect(store.getState().page).toBe("mock");
  });

  it("says so when the web view cannot dictate", async () => {
    await startInterview();
    await userEvent.click(screen.getByRole("button", { name: "Speak Answer (Voice-to-Text)" }));
    expect(screen.getByRole("alert").textContent).toBe(NO_DICTATION);
  });
});
