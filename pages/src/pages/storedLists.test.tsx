// Every page that keeps a list in the career store saves nothing over it until it has read it.
import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ComponentType } from "react";
import { beforeEach, describe, expect, it } from "vitest";
import { installMockBridge, type MockBridge } from "../bridge/mock";
import { AppStoreProvider, createAppStore } from "../stores/appStore";
import { defaultSettings } from "../test/fixtures";
import JobPage from "./job/JobPage";
import MockPage from "./mock/MockPage";
import { forgetMockPage } from "./mock/mockKeep";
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

let bridge: MockBridge;

function bridgeWhereReading(key: string, answer: () => unknown) {
  bridge = installMockBridge()
    .on("list_jobs", () => [{ id: "j-1", title: "Backend Engineer", company: "Beta", description: "Own the payments platform: Java, AWS, Kafka." }])
    .on("get_resume", () => ({ fileName: "cv.txt", chars: RESUME_TEXT.length, importedAtMs: 0, text: RESUME_TEXT }))
    .on("get_profile", () => ({ profile: null, facts: [] }))
    .on("get_career_store", (args) => (args.key === key ? answer() : null))
    .on("save_career_store", () => null)
    .on("save_resume_text", ({ fileName }) => ({ fileName }))
    .on("career_api_get", () => ({ opportunities: [] }))
    .on("career_api_post", () => ({ interviewerResponse: "Hello", roadmapTitle: "Plan" }));
}

async function renderPage(Page: ComponentType) {
  const store = createAppStore();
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
