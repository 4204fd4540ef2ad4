// Every page that keeps a list in the career store saves nothing over it until it has read it, and
// leaves out the stored records it can't read with one notice instead of failing.
import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ComponentType } from "react";
import { beforeEach, describe, expect, it } from "vitest";
import { installTestTransport, type TestTransport } from "../bridge/testTransport";
import { AppStoreProvider, createAppStore, type AppStore } from "../stores/appStore";
import { skippedNotice } from "../components/storedList";
import { defaultSettings } from "../test/fixtures";
import JobPage from "./job/JobPage";
import MockPage from "./mock/MockPage";
import { forgetMockPage } from "./mock/mockKeep";
import ReportsPage from "./reports/ReportsPage";
import ResumePage from "./resume/ResumePage";
import RoadmapPage from "./roadmap/RoadmapPage";

const READ_FAILURE = "Database error: the store is locked.";
const RESUME_TEXT = "Ten years of building data pipelines in Python and Go at scale.";

interface ListPage {
  name: string;
  key: string;
  Page: ComponentType;
  /** Buttons that would save the list. */
  saving: string[];
  /** Tries to make the page save, as a user would. */
  attempt(): Promise<void>;
}

const LIST_PAGES: ListPage[] = [
  {
    name: "mock interview history",
    key: "career:mock_interviews",
    Page: MockPage,
    saving: ["Start Voice Mock Interview"],
    attempt: () => userEvent.click(screen.getByRole("button", { name: "Start Voice Mock Interview" })),
  },
  {
    name: "resume versions",
    key: "career:resume_versions",
    Page: ResumePage,
    saving: ["Replace", "Save resume text"],
    async attempt() {
      await userEvent.click(screen.getByRole("button", { name: "Paste resume text" }));
      await userEvent.type(screen.getByLabelText("Resume text"), RESUME_TEXT);
      await userEvent.click(screen.getByRole("button", { name: "Save resume text" }));
    },
  },
  {
    name: "job match analyses",
    key: "career:job_matches",
    Page: JobPage,
    saving: ["Analyze match"],
    async attempt() {
      await userEvent.click(screen.getByRole("tab", { name: "Job Match Analyzer" }));
      await userEvent.click(screen.getByRole("button", { name: /Backend Engineer/ }));
      await userEvent.click(screen.getByRole("button", { name: "Analyze match" }));
    },
  },
  {
    name: "learning roadmap",
    key: "career:roadmap",
    Page: RoadmapPage,
    saving: ["Generate Learning Roadmap"],
    attempt: () => userEvent.click(screen.getByRole("button", { name: "Generate Learning Roadmap" })),
  },
];

let bridge: TestTransport;

function bridgeWhereReading(key: string, answer: () => unknown) {
  bridge = installTestTransport()
    .on("list_jobs", () => [{ id: "j-1", title: "Backend Engineer", company: "Beta", description: "Own the payments platform: Java, AWS, Kafka." }])
    .on("get_resume", () => ({ fileName: "cv.txt", chars: RESUME_TEXT.length, importedAtMs: 0, text: RESUME_TEXT }))
    .on("get_profile", () => ({ profile: null, facts: [] }))
    .on("get_career_store", (args) => (args.key === key ? answer() : null))
    .on("save_career_store", () => null)
    .on("save_resume_text", ({ fileName }) => ({ fileName }))
    .on("career_api_get", () => ({ opportunities: [] }))
    .on("career_api_post", () => ({ interviewerResponse: "Hello", roadmapTitle: "Plan" }));
}

let store: AppStore;

async function renderPage(Page: ComponentType) {
  store = createAppStore();
  store.setState({ settings: defaultSettings() });
  render(
    <AppStoreProvider value={store}>
      <Page />
    </AppStoreProvider>,
  );
  await act(async () => {});
}

const savesOf = (key: string) => bridge.callsOf("save_career_store").filter((c) => c.key === key);

const disabled = (name: string) => screen.queryByRole("button", { name })?.hasAttribute("disabled") ?? true;

beforeEach(() => forgetMockPage());

describe.each(LIST_PAGES)("the $name page", ({ key, Page, saving, attempt }) => {
  it("shows a failed read and saves nothing over the list", async () => {
    bridgeWhereReading(key, () => {
      throw READ_FAILURE;
    });
    await renderPage(Page);
    expect(screen.getAllByRole("alert").map((a) => a.textContent)).toContain(READ_FAILURE);
    await attempt();
    for (const name of saving) expect(disabled(name), name).toBe(true);
    expect(savesOf(key)).toEqual([]);
  });

  it("saves nothing while the read has not finished", async () => {
    bridgeWhereReading(key, () => new Promise(() => {}));
    await renderPage(Page);
    await attempt();
    for (const name of saving) expect(disabled(name), name).toBe(true);
    expect(savesOf(key)).toEqual([]);
  });
});

const MOCK_SESSION = {
  id: "mock-1",
  role: "Site Reliability Engineer",
  company: "",
  experienceLevel: "mid",
  interviewType: "technical",
  startedAtMs: 1,
  elapsedSeconds: 60,
  completed: true,
  turns: [{ speaker: "interviewer", text: "Q1", timestampMs: 1 }],
};
const REPORT = { id: "rep-1", role: "Site Reliability Engineer", company: "", interviewType: "technical", createdAtMs: 1, overallScore: 7 };
const VERSION = { id: "v-1", label: "Pasted Resume", fileName: "cv.txt", text: RESUME_TEXT, createdAtMs: 1 };
const TOPIC = { id: "t-1", title: "Distributed caching", keyConcepts: [], practiceQuestions: [] };

// Records no page can use, in the places they were found in stored lists.
const UNREADABLE = [
  { name: "a null mock session", key: "career:mock_interviews", Page: MockPage, stored: [null, MOCK_SESSION], skipped: 1 },
  {
    name: "mock turns without speaker or text",
    key: "career:mock_interviews",
    Page: MockPage,
    stored: [{ ...MOCK_SESSION, turns: [...MOCK_SESSION.turns, null, { speaker: "robot", text: "x" }, { speaker: "candidate" }] }],
    skipped: 3,
  },
  { name: "a mock session without an id", key: "career:mock_interviews", Page: MockPage, stored: [{ role: "x" }, MOCK_SESSION], skipped: 1 },
  { name: "a null report", key: "career:reports", Page: ReportsPage, stored: [REPORT, null], skipped: 1 },
  { name: "a report list that is a text", key: "career:reports", Page: ReportsPage, stored: "rep-1", skipped: 1 },
  { name: "a null resume version", key: "career:resume_versions", Page: ResumePage, stored: [null, VERSION], skipped: 1 },
  { name: "a version without its text", key: "career:resume_versions", Page: ResumePage, stored: [VERSION, { id: "v-0" }], skipped: 1 },
  { name: "a match map that is a list", key: "career:job_matches", Page: JobPage, stored: [1, 2], skipped: 1 },
  {
    name: "roadmap topics and tasks that aren't records",
    key: "career:roadmap",
    Page: RoadmapPage,
    stored: { roadmapTitle: "Plan", learningPaths: [TOPIC, null, { title: "no id" }], dailyPracticeTasks: ["x"] },
    skipped: 3,
  },
];

describe.each(UNREADABLE)("a stored list with $name", ({ key, Page, stored, skipped }) => {
  it("shows the page without those records and says so once per visit", async () => {
    bridgeWhereReading(key, () => stored);
    await renderPage(Page);
    expect(screen.queryByText(/This page could not be shown/)).toBeNull();
    expect(screen.getByRole("heading", { level: 1 })).toBeTruthy();
    expect(store.getState().notice).toBe(skippedNotice(skipped));
    store.setState({ notice: null });
    await act(async () => {});
    expect(store.getState().notice).toBeNull();
    cleanup();

    await renderPage(Page);
    expect(store.getState().notice).toBe(skippedNotice(skipped));
  });
});

it("shows the records it could read beside those it left out", async () => {
  bridgeWhereReading("career:mock_interviews", () => [null, MOCK_SESSION]);
  await renderPage(MockPage);
  expect(screen.getByText("Mock Interview History (1)")).toBeTruthy();
  expect(screen.getByText("Site Reliability Engineer")).toBeTruthy();
});
