import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { Job } from "../../bridge";
import { deferred, installTestTransport, type TestTransport } from "../../bridge/testTransport";
import type { PracticeItem, PracticeSummary } from "../../bridge/practice";
import { AppStoreProvider, createAppStore, type AppStore } from "../../stores/appStore";
import { TranscriptStoreProvider, createTranscriptStore, type TranscriptStore } from "../../stores/transcriptStore";
import { snapshot } from "../../test/fixtures";
import PracticePage from "./PracticePage";

const job: Job = { id: "j1", title: "Platform Engineer", company: "Acme", description: "" };

const summary: PracticeSummary = {
  id: "p1",
  jobId: "j1",
  title: "Platform Engineer at Acme",
  focus: "technical",
  difficulty: "hard",
  createdAtMs: Date.UTC(2026, 5, 1, 10, 0),
  itemCount: 3,
  answeredCount: 2,
  averageScore: 6.25,
};

const item = (id: string, position: number, extra: Partial<PracticeItem> = {}): PracticeItem => ({
  id,
  sessionId: "p1",
  position,
  question: `Question text ${id}`,
  category: "technical",
  focus: "trade-offs",
  answer: null,
  feedback: null,
  score: null,
  ...extra,
});

let bridge: TestTransport;
let store: AppStore;
let transcript: TranscriptStore;
let items: PracticeItem[];

async function renderPage() {
  store = createAppStore();
  store.setState({ session: snapshot("idle") });
  transcript = createTranscriptStore();
  render(
    <AppStoreProvider value={store}>
      <TranscriptStoreProvider value={transcript}>
        <PracticePage />
      </TranscriptStoreProvider>
    </AppStoreProvider>,
  );
  await act(async () => {});
}

async function openSession() {
  await renderPage();
  await userEvent.click(screen.getByRole("button", { name: /Platform Engineer at Acme/ }));
}

beforeEach(() => {
  items = [item("i1", 0, { answer: "I used queues." }), item("i2", 1)];
  bridge = installTestTransport()
    .on("list_jobs", () => [job])
    .on("list_practice", () => [summary])
    .on("get_practice", () => items)
    .on("get_session", () => snapshot("active", { mode: "practice" }));
});

describe("practice list", () => {
  it("shows each session's line and average, and deletes after confirming", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(true);
    bridge.on("delete_practice", () => null);
    await renderPage();
    const history = screen.getByRole("list", { name: "Practice sessions" });
    expect(within(history).getByText(/· technical · hard · 2\/3 answered$/)).toBeTruthy();
    expect(within(history).getByText("6.3").className).toContain("score-fair");

    bridge.on("list_practice", () => []);
    await userEvent.click(screen.getByRole("button", { name: "Delete practice session" }));
    expect(confirm).toHaveBeenCalledWith("Delete this practice session (Platform Engineer at Acme)?");
    expect(bridge.callsOf("delete_practice")[0]).toEqual({ sessionId: "p1" });
    expect(await screen.findByText("Your practice sessions will appear here.")).toBeTruthy();
  });

  it("keeps How many between 1 and 10 and opens the created session", async () => {
    bridge.on("create_practice", () => ({ sessionId: "p1", items }));
    await renderPage();
    const count = screen.getByLabelText("How many");
    await userEvent.clear(count);
    await userEvent.type(count, "25");
    expect((count as HTMLInputElement).value).toBe("10");
    await userEvent.clear(count);
    await userEvent.type(count, "0");
    expect((count as HTMLInputElement).value).toBe("1");
    await userEvent.selectOptions(screen.getByLabelText("Questions"), "behavioral");
    await userEvent.click(screen.getByRole("button", { name: "Generate questions" }));
    expect(bridge.callsOf("create_practice")[0]).toEqual({
      jobId: "j1",
      focus: "behavioral",
      difficulty: "medium",
      count: 1,
    });
    expect(await screen.findByText("Question 1 of 2 · technical")).toBeTruthy();
  });

  it("asks for a job first when there is none", async () => {
    bridge.on("list_jobs", () => []);
    await renderPage();
    expect(screen.getByText("Add the job you're preparing for first.")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Add a job" }));
    expect(store.getState().page).toBe("job");
  });

  it("sends one request while generating and shows a failure as it came", async () => {
    const pending = deferred<unknown>();
    bridge.on("create_practice", () => pending.promise);
    await renderPage();
    const button = screen.getByRole("button", { name: "Generate questions" });
    await userEvent.click(button);
    expect(button).toHaveProperty("disabled", true);
    await userEvent.click(button);
    await act(async () => pending.reject("Connect your Orvane account on the Account page first."));
    expect(screen.getByRole("alert").textContent).toBe("Connect your Orvane account on the Account page first.");
    expect(bridge.callsOf("create_practice")).toHaveLength(1);
  });
});

describe("practice session", () => {
  it("holds feedback back until an edited answer is saved, then shows it", async () => {
    bridge
      .on("save_practice_answer", ({ itemId, answer }) => ({ ...items[0], id: itemId as string, answer }))
      .on("practice_feedback", () => ({
        ...items[0],
        answer: "I used queues and retries.",
        score: 8.5,
        feedback: {
          score: 8.5,
          summary: "Clear and concrete.",
          strengths: ["Named the trade-off"],
          improvements: [],
          modelAnswer: "Start with the constraint.",
          talkingPoints: ["Backpressure"],
          evidenceUsed: [],
          followUpQuestion: "How would you monitor it?",
        },
      }));
    await openSession();
    const feedback = screen.getByRole("button", { name: "Get feedback" });
    expect(feedback).toHaveProperty("disabled", false);

    await userEvent.type(screen.getByLabelText("Your answer"), " and retries.");
    expect(feedback).toHaveProperty("disabled", true);
    expect(feedback.getAttribute("title")).toBe("Save your answer first");
    await userEvent.click(screen.getByRole("button", { name: "Save answer" }));
    expect(bridge.callsOf("save_practice_answer")[0]).toEqual({
      itemId: "i1",
      answer: "I used queues. and retries.",
    });
    expect(screen.queryByRole("button", { name: "Save answer" })).toBeNull();
    expect(feedback).toHaveProperty("disabled", false);

    await userEvent.click(feedback);
    const card = screen.getByRole("region", { name: "Feedback" });
    expect(card.querySelector(".score-line")!.className).toContain("score-good");
    expect(within(card).getByText("Named the trade-off")).toBeTruthy();
    expect(within(card).queryByText("Improve")).toBeNull();
    expect(within(card).queryByText("Based on your resume facts")).toBeNull();
    expect(within(card).getByText("Likely follow-up: How would you monitor it?")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Get new feedback" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "8.5" }).getAttribute("title")).toBe("Score 8.5");
  });

  it("records an answer: live transcript while recording, the spoken answer after stopping", async () => {
    bridge
      .on("practice_record_start", () => null)
      .on("practice_record_stop", () => ({ ...items[1], answer: "I would shard by tenant." }));
    await openSession();
    await userEvent.click(screen.getByRole("button", { name: "Next question" }));
    await userEvent.click(screen.getByRole("button", { name: "Record answer" }));
    expect(bridge.callsOf("practice_record_start")[0]).toEqual({ itemId: "i2" });

    expect(screen.getByText("Start speaking.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "All practice" })).toHaveProperty("disabled", true);
    expect(within(screen.getByRole("navigation", { name: "Questions" })).getAllByRole("button").every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
    act(() =>
      transcript.setState({
        segments: [
          { id: "t1", sessionId: "s", source: "microphone", startMs: 0, endMs: 1, text: "I would", confidence: 1, corrected: false },
          { id: "t2", sessionId: "s", source: "microphone", startMs: 2, endMs: 3, text: "shard.", confidence: 1, corrected: false },
        ],
      }),
    );
    expect(screen.getByText("I would shard.")).toBeTruthy();

    await userEvent.click(screen.getByRole("button", { name: "Stop" }));
    act(() => store.getState().setSession(snapshot("ended", { mode: "practice" })));
    expect((screen.getByLabelText("Your answer") as HTMLTextAreaElement).value).toBe("I would shard by tenant.");
    expect(screen.getByRole("button", { name: "Record again" })).toBeTruthy();
  });

  it("takes the answer of a recording ended elsewhere, with a note when it was cut", async () => {
    bridge.on("practice_record_start", () => null);
    await openSession();
    await userEvent.click(screen.getByRole("button", { name: "Next question" }));
    await userEvent.click(screen.getByRole("button", { name: "Record answer" }));

    // The copilot's End: the session ends, then the backend stores and announces the answer.
    act(() => store.getState().setSession(snapshot("ended", { mode: "practice" })));
    act(() => bridge.emit("practice-answer-recorded", { ...items[1], answer: "Sharded by tenant", answerCut: true }));
    const box = screen.getByLabelText("Your answer") as HTMLTextAreaElement;
    expect(box.value).toBe("Sharded by tenant");
    expect(screen.getByText("Your answer was longer than 8,000 characters; the end was cut.")).toBeTruthy();
    expect(bridge.callsOf("practice_record_stop")).toEqual([]);

    // Editing the answer makes the note moot.
    await userEvent.type(box, ".");
    expect(screen.queryByText(/the end was cut/)).toBeNull();
  });

  it("shows each question's saved answer from its first frame, never a passing Save answer", async () => {
    const added: Node[] = [];
    const watch = new MutationObserver((records) => records.forEach((r) => added.push(...r.addedNodes)));
    watch.observe(document.body, { childList: true, subtree: true });
    await openSession();
    expect((screen.getByLabelText("Your answer") as HTMLTextAreaElement).value).toBe("I used queues.");
    await userEvent.click(screen.getByRole("button", { name: "Next question" }));
    expect((screen.getByLabelText("Your answer") as HTMLTextAreaElement).value).toBe("");
    added.push(...watch.takeRecords().flatMap((r) => [...r.addedNodes]));
    watch.disconnect();
    expect(added.filter((n) => n.textContent?.includes("Save answer"))).toEqual([]);
  });

  it("shows a failed load in place of the session", async () => {
    bridge.on("get_practice", () => {
      throw "Database error: disk I/O error";
    });
    await openSession();
    expect(screen.getByRole("alert").textContent).toBe("Database error: disk I/O error");
  });
});
