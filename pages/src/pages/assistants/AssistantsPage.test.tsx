import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";
import { deferred, installTestTransport, type TestTransport } from "../../bridge/testTransport";
import { AppStoreProvider, createAppStore, type AppStore } from "../../stores/appStore";
import AssistantsPage from "./AssistantsPage";
import { assistantsStore } from "./assistantsStore";

let bridge: TestTransport;
let store: AppStore;

async function renderPage(page: string) {
  store = createAppStore();
  store.setState({ page });
  const view = render(
    <AppStoreProvider value={store}>
      <AssistantsPage />
    </AppStoreProvider>,
  );
  await act(async () => {});
  return view;
}

const selectedTab = () => screen.getByRole("tab", { selected: true }).textContent;

beforeEach(() => {
  assistantsStore.getState().reset();
  bridge = installTestTransport();
});

describe("technical assistants page", () => {
  it("opens on the entry's tab, follows the navigation and keeps each tab's inputs", async () => {
    await renderPage("sql");
    expect(selectedTab()).toBe("SQL Assistant");
    await userEvent.type(screen.getByPlaceholderText(/Describe the SQL question/), "Top 3 per dept");
    act(() => store.getState().setPage("coding"));
    expect(selectedTab()).toBe("Coding Assistant");
    expect(screen.getByRole("heading", { name: "Coding Problem Statement" })).toBeTruthy();
    await userEvent.click(screen.getByRole("tab", { name: "SQL Assistant" }));
    expect((screen.getByPlaceholderText(/Describe the SQL question/) as HTMLTextAreaElement).value).toBe("Top 3 per dept");
  });

  it("forgets inputs once another page is opened", async () => {
    const view = await renderPage("coding");
    await userEvent.type(screen.getByPlaceholderText(/Paste the coding problem/), "LRU cache please");
    act(() => store.getState().setPage("roadmap"));
    view.unmount();
    expect(assistantsStore.getState().inputs.coding.main).toBe("");
  });

  it("asks from 10 characters, once at a time, and keeps the last result after a failure", async () => {
    const pending = deferred<unknown>();
    bridge.on("career_api_post", () => pending.promise);
    await renderPage("coding");
    const problem = screen.getByPlaceholderText(/Paste the coding problem/);
    const ask = () => screen.getByRole("button", { name: /Generate Solution|Solving/ });
    await userEvent.type(problem, "123456789");
    expect(ask()).toHaveProperty("disabled", true);
    await userEvent.type(problem, "0");
    await userEvent.selectOptions(screen.getByLabelText("Language"), "Go");
    await userEvent.click(ask());
    expect(ask().textContent).toContain("Solving & Analyzing Complexity…");
    expect(ask()).toHaveProperty("disabled", true);
    await act(async () =>
      pending.resolve({
        problemExplanation: "Find <i>pairs</i>.",
        clarifyingQuestions: [],
        bruteForceApproach: { summary: "Try all", timeComplexity: "O(n^2)", spaceComplexity: "O(1)" },
        optimizedApproach: { algorithmPattern: "Hash map", summary: "One pass", timeComplexity: "O(n)", spaceComplexity: "O(n)" },
        language: "Go",
        codeSolution: "func f() {}",
        stepByStepWalkthrough: ["Scan"],
        edgeCases: [],
        testCases: [{ name: "basic", input: "[1,2]", expectedOutput: "[0,1]", explanation: "sum" }],
      }),
    );
    expect(bridge.callsOf("career_api_post")).toEqual([
      { path: "/api/career/assistants/coding", body: { problemStatement: "1234567890", language: "Go" } },
    ]);
    expect(screen.getByRole("heading", { name: "Optimized Approach (Hash map)" })).toBeTruthy();
    expect(screen.getByText("Time: O(n) · Space: O(n)")).toBeTruthy();
    expect(screen.getByText("Find <i>pairs</i>.")).toBeTruthy();
    expect(screen.queryByText("Clarifying Questions to Ask Interviewer")).toBeNull();
    expect(screen.getByText("Expected: [0,1]")).toBeTruthy();

    bridge.on("career_api_post", () => {
      throw "Too many requests. Wait a moment and try again.";
    });
    await userEvent.click(ask());
    expect(screen.getByRole("alert").textContent).toBe("Too many requests. Wait a moment and try again.");
    expect(screen.getByRole("heading", { name: "Solution (Go)" })).toBeTruthy();
  });

  it.each([
    [
      "sql",
      /Describe the SQL question/,
      "Generate SQL Query & Indexing Plan",
      { dialect: "PostgreSQL", sqlQuery: "SELECT 1", conceptsUsed: ["Window functions"], queryExplanation: "", stepByStepBreakdown: [], optimizationTips: [], recommendedIndexes: ["CREATE INDEX i ON t(a);"] },
      ["Optimized SQL (PostgreSQL)", "Recommended Indexes"],
    ],
    [
      "system_design",
      /Design a real-time notification/,
      "Generate Complete System Design Blueprint",
      { systemTitle: "Notifier", executiveSummary: "Fan-out", apiDesign: [{ method: "POST", endpoint: "/notify", purpose: "send", requestResponseSummary: "202" }], keyTradeOffs: [{ decision: "Push", pros: "fast", cons: "costly" }] },
      ["Notifier", "POST /notify", "Architectural Trade-Offs"],
    ],
  ])("the %s tab shows its answer", async (page, placeholder, button, reply, headings) => {
    bridge.on("career_api_post", () => reply);
    await renderPage(page);
    await userEvent.type(screen.getByPlaceholderText(placeholder), "Something long enough");
    await userEvent.click(screen.getByRole("button", { name: button }));
    for (const name of headings) expect(screen.getByRole("heading", { name })).toBeTruthy();
  });
});
