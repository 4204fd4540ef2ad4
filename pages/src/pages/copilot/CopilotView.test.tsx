import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";
import type { LiveAnswer, SessionSnapshot, Settings } from "../../bridge";
import { installTestTransport, type TestTransport } from "../../bridge/testTransport";
import { AppStoreProvider, createAppStore, type AppStore } from "../../stores/appStore";
import { AnswersStoreProvider, createAnswersStore, type AnswersStore } from "../../stores/answersStore";
import { createTranscriptStore, TranscriptStoreProvider } from "../../stores/transcriptStore";
import { defaultSettings, snapshot } from "../../test/fixtures";
import CopilotView from "./CopilotView";

let bridge: TestTransport;
let app: AppStore;
let answers: AnswersStore;

const ANSWER: LiveAnswer = {
  id: "a1",
  sessionId: null,
  question: "Why Kafka?",
  answer: { answer: "Ordered, durable logs.\nAnd replay.", keyPoints: ["Ordering"], followUps: ["What about RabbitMQ?"] },
  createdAtMs: 10,
};

async function renderView(session: SessionSnapshot = snapshot("idle"), settings: Settings = defaultSettings()) {
  app = createAppStore();
  app.setState({ settings, session });
  answers = createAnswersStore(() => 5000);
  render(
    <AppStoreProvider value={app}>
      <TranscriptStoreProvider value={createTranscriptStore()}>
        <AnswersStoreProvider value={answers}>
          <CopilotView />
        </AnswersStoreProvider>
      </TranscriptStoreProvider>
    </AppStoreProvider>,
  );
  await act(async () => {});
}

beforeEach(() => {
  bridge = installTestTransport()
    .on("get_screen_shield", () => true)
    .on("is_main_visible", () => true)
    .on("get_live_answers", () => [])
    .on("update_settings", ({ settings }) => settings);
});

describe("session bar and pill", () => {
  it.each<[SessionSnapshot, string, string]>([
    [snapshot("idle"), "No session", "Not listening"],
    [snapshot("ended"), "Ended", "Session ended"],
  ])("reads %#", async (session, pill, bar) => {
    await renderView(session);
    expect(screen.getByText(pill)).toBeTruthy();
    expect(screen.getByText(bar)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Start listening" })).toBeTruthy();
    expect(screen.getByText("Questions and answers appear here")).toBeTruthy();
  });

  it("shows a paused session with its stopped time and the paused transcript text", async () => {
    await renderView(snapshot("paused", { activeMs: 65_000 }));
    expect(document.querySelector(".status-pill")?.textContent).toBe("Paused · 01:05");
    expect(screen.getByText("Paused. Nothing is being captured.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Resume" })).toBeTruthy();
  });
});

describe("transparency", () => {
  it.each([
    [undefined, true],
    [false, false],
  ])("with composited %s the window is see-through: %s", async (composited, seeThrough) => {
    window.__ORVANE__ = composited === undefined ? undefined : { composited };
    const settings = defaultSettings();
    settings.copilot.opacity = 0.3;
    settings.copilot.fontScale = 1.5;
    try {
      await renderView(snapshot("idle"), settings);
      const panel = screen.getByRole("region", { name: "Orvane Copilot" });
      expect(document.documentElement.classList.contains("transparent")).toBe(seeThrough);
      expect(panel.classList.contains("opaque")).toBe(!seeThrough);
      expect(panel.style.getPropertyValue("--panel-alpha")).toBe(seeThrough ? "30%" : "100%");
      expect(panel.style.fontSize).toBe("19.5px");
    } finally {
      window.__ORVANE__ = undefined;
    }
  });
});

describe("answer cards", () => {
  it("shows an answer with key points and follow-ups, and only the answer when compact", async () => {
    bridge.on("live_answer", () => ANSWER);
    await renderView();
    act(() => answers.getState().handle({ status: "done", requestId: "r1", answer: ANSWER }));
    const card = screen.getByRole("article", { name: "Q1" });
    expect(within(card).getByText("Answer ready")).toBeTruthy();
    expect(within(card).getByText("Interviewer: Why Kafka?")).toBeTruthy();
    expect(within(card).getByText(/Ordered, durable logs/).textContent).toBe("Ordered, durable logs.\nAnd replay.");
    expect(within(card).getByRole("list", { name: "Key points" }).textContent).toBe("Ordering");

    await userEvent.click(within(card).getByRole("button", { name: "What about RabbitMQ?" }));
    expect(bridge.callsOf("live_answer")).toEqual([{ question: "What about RabbitMQ?", requestId: null }]);

    const compact = defaultSettings();
    compact.copilot.compact = true;
    act(() => app.getState().setSettings(compact));
    expect(within(card).queryByRole("list", { name: "Key points" })).toBeNull();
    expect(within(card).queryByRole("button", { name: "What about RabbitMQ?" })).toBeNull();
    expect(within(card).getByText(/Ordered, durable logs/)).toBeTruthy();
  });

  it("renders service text as text, never as markup", async () => {
    await renderView();
    const hostile = { ...ANSWER, question: "<img src=x onerror=alert(1)>", answer: { answer: "<b>bold</b>" } };
    act(() => answers.getState().handle({ status: "done", requestId: "r1", answer: hostile }));
    const card = screen.getByRole("article", { name: "Q1" });
    expect(card.querySelector("img, b")).toBeNull();
    expect(within(card).getByText("<b>bold</b>")).toBeTruthy();
  });

  it("numbers cards by creation and retries a failed one in place", async () => {
    bridge.on("live_answer", () => new Promise(() => {}));
    await renderView();
    act(() => {
      answers.getState().handle({ status: "failed", requestId: "r2", question: "Second?", message: "network down" });
      answers.getState().handle({ status: "done", requestId: "r1", answer: ANSWER });
    });
    const failed = screen.getByRole("article", { name: "Q2" });
    expect(within(failed).getByText("Generation failed")).toBeTruthy();
    expect(within(failed).getByText("Couldn't reach Orvane. Check your connection and retry.")).toBeTruthy();

    await userEvent.click(within(failed).getByRole("button", { name: "Retry" }));
    expect(bridge.callsOf("live_answer")).toEqual([{ question: "Second?", requestId: "r2" }]);
    const retried = screen.getByRole("article", { name: "Q2" });
    expect(within(retried).getByText("Generating answer")).toBeTruthy();
    expect(within(retried).getByRole("img", { name: "Writing an answer" })).toBeTruthy();
  });

  it("edits a pending card's question and answers it with Enter", async () => {
    bridge.on("live_answer", () => new Promise(() => {}));
    await renderView(snapshot("active"));
    act(() => {
      answers.getState().addPending({
        question: "What is your notice period?",
        kind: "INTERVIEW_QUESTION",
        confidence: 0.67,
        askedAtMs: 61_000,
        heardUntilMs: 63_000,
      });
    });
    const card = screen.getByRole("article", { name: "Q1" });
    expect(card.textContent).toContain("01:01");
    expect(card.textContent).toContain("System audio · 67% sure");
    expect(within(card).getByText("Enter to answer · Esc to dismiss")).toBeTruthy();

    await userEvent.click(within(card).getByRole("button", { name: "Edit question" }));
    const editor = within(card).getByRole("textbox", { name: "Edit question" });
    await userEvent.clear(editor);
    await userEvent.type(editor, "  How soon could you start?{Enter}");
    expect(within(card).getByText("Interviewer: How soon could you start?")).toBeTruthy();
    // The editor had the focus; Enter outside a field approves the selected card.
    (document.activeElement as HTMLElement | null)?.blur();
    await userEvent.keyboard("{Enter}");
    expect(bridge.callsOf("live_answer")).toEqual([{ question: "How soon could you start?", requestId: null }]);
    expect(screen.queryByRole("article", { name: "Q1" })).toBeNull();
  });
});

describe("question form", () => {
  it("asks the trimmed question, empties the field, and keeps Enter from approving a card", async () => {
    bridge.on("live_answer", () => new Promise(() => {}));
    await renderView(snapshot("active"));
    act(() => {
      answers.getState().addPending({
        question: "What is your notice period?",
        kind: "INTERVIEW_QUESTION",
        confidence: 0.67,
        askedAtMs: 0,
        heardUntilMs: 1,
      });
    });
    const field = screen.getByRole("textbox", { name: "Ask a question" });
    expect((screen.getByRole("button", { name: "Get answer" }) as HTMLButtonElement).disabled).toBe(true);
    await userEvent.type(field, "  Why us?  {Enter}");
    expect(bridge.callsOf("live_answer")).toEqual([{ question: "Why us?", requestId: null }]);
    expect((field as HTMLInputElement).value).toBe("");
    expect(screen.getByRole("article", { name: "Q1" })).toBeTruthy();
  });
});
