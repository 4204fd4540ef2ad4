import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { LiveAnswer, SessionSummary, TranscriptSegment } from "../../bridge";
import { deferred, installTestTransport, type TestTransport } from "../../bridge/testTransport";
import { AppStoreProvider, createAppStore, type AppStore } from "../../stores/appStore";
import { snapshot } from "../../test/fixtures";
import SessionsPage, { DELETE_QUESTION } from "./SessionsPage";

function summary(id: string, extra: Partial<SessionSummary> = {}): SessionSummary {
  return {
    id,
    mode: "live",
    startedAtMs: Date.UTC(2026, 2, 14, 9, 30),
    endedAtMs: null,
    activeMs: 65_000,
    status: "ended",
    segmentCount: 12,
    ...extra,
  };
}

const segment = (id: string, sessionId: string, text: string): TranscriptSegment => ({
  id,
  sessionId,
  source: "systemAudio",
  startMs: 1000,
  endMs: 2000,
  text,
  confidence: 0.9,
  corrected: false,
});

const answer = (question: string, own: string, text: string): LiveAnswer => ({
  id: `a-${question}-${own}`,
  sessionId: "s-1",
  question,
  answer: { question: own, answer: text, keyPoints: [] },
  createdAtMs: 0,
});

let bridge: TestTransport;
let store: AppStore;
let sessions: SessionSummary[];

async function renderPage() {
  store = createAppStore();
  store.setState({ session: snapshot("idle") });
  render(
    <AppStoreProvider value={store}>
      <SessionsPage />
    </AppStoreProvider>,
  );
  await act(async () => {});
}

const rowTexts = () =>
  within(screen.getByRole("list", { name: "Sessions" }))
    .getAllByRole("button", { name: /lines/ })
    .map((b) => b.querySelector(".session-line")!.textContent);

beforeEach(() => {
  sessions = [
    summary("s-2", { status: "paused", mode: "practice", activeMs: 3_723_000, segmentCount: 0 }),
    summary("s-1"),
  ];
  bridge = installTestTransport()
    .on("list_sessions", () => sessions)
    .on("get_transcript", ({ sessionId }) => (sessionId === "s-1" ? [segment("t1", "s-1", "Why this company?")] : []))
    .on("get_live_answers", ({ sessionId }) =>
      sessionId === "s-1" ? [answer("why", "Why this company?", "Because <b>of</b> the\nproduct."), answer("fallback", "", "Yes.")] : [],
    )
    .on("delete_session", ({ id }) => {
      sessions = sessions.filter((s) => s.id !== id);
      return null;
    });
});

afterEach(() => vi.restoreAllMocks());

it("lists sessions in the order received, with the status of those not ended", async () => {
  await renderPage();
  expect(rowTexts()).toEqual(["Practice · 1:02:03 · 0 lines · paused", "Live · 01:05 · 12 lines"]);
  expect(screen.getByText("Select a session to read its transcript.")).toBeTruthy();
});

it.each([
  ["no sessions", () => [], "No sessions yet"],
  [
    "a failed load",
    () => {
      throw "Database error: database is locked";
    },
    "Database error: database is locked",
  ],
])("shows %s", async (_case, reply, text) => {
  const pending = deferred<SessionSummary[]>();
  bridge.on("list_sessions", () => pending.promise);
  await renderPage();
  expect(screen.getByText("Loading…")).toBeTruthy();
  await act(async () => {
    try {
      pending.resolve(reply());
    } catch (reason) {
      pending.reject(reason);
    }
  });
  expect(screen.getByText(text)).toBeTruthy();
  expect(screen.queryByText("Loading…")).toBeNull();
});

it("reloads the list when the live session's status changes", async () => {
  await renderPage();
  act(() => store.getState().setSession(snapshot("active")));
  await act(async () => {});
  expect(bridge.callsOf("list_sessions")).toHaveLength(2);
});

describe("a chosen session", () => {
  it("shows its transcript and its answers as text", async () => {
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: /Live · 01:05/ }));
    const detail = screen.getByRole("region", { name: "Session transcript" });
    expect(within(detail).getByRole("button", { name: "Edit transcript" }).textContent).toBe("Why this company?");
    expect(within(detail).getByRole("heading", { name: "Copilot answers (2)" })).toBeTruthy();
    expect([...detail.querySelectorAll(".answer-question")].map((p) => p.textContent)).toEqual([
      "Q: Why this company?",
      "Q: fallback",
    ]);
    const text = detail.querySelector(".answer-text")!;
    expect(text.textContent).toBe("Because <b>of</b> the\nproduct.");
    expect(text.querySelector("b")).toBeNull();

    await userEvent.click(screen.getByRole("button", { name: /Practice · 1:02:03/ }));
    expect(within(detail).getByText("Nothing was transcribed in this session.")).toBeTruthy();
    expect(within(detail).queryByRole("heading")).toBeNull();
  });

  it("shows a correction in place", async () => {
    bridge.on("update_transcript_segment", ({ text }) => ({ ...segment("t1", "s-1", text as string), corrected: true }));
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: /Live · 01:05/ }));
    await userEvent.click(screen.getByRole("button", { name: "Edit transcript" }));
    await userEvent.type(screen.getByRole("textbox"), " Honestly?{Enter}");
    expect(screen.getByRole("button", { name: "Edit transcript" }).textContent).toBe("Why this company? Honestly? (edited)");
  });
});

describe("deleting", () => {
  it("asks first and does nothing when the user declines", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    await renderPage();
    await userEvent.click(screen.getAllByRole("button", { name: "Delete session" })[1]);
    expect(confirm).toHaveBeenCalledWith(DELETE_QUESTION);
    expect(bridge.callsOf("delete_session")).toEqual([]);
  });

  it("removes the chosen session, empties the right column and reloads the list", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: /Live · 01:05/ }));
    await userEvent.click(screen.getAllByRole("button", { name: "Delete session" })[1]);
    expect(bridge.callsOf("delete_session")).toEqual([{ id: "s-1" }]);
    expect(rowTexts()).toEqual(["Practice · 1:02:03 · 0 lines · paused"]);
    expect(screen.getByText("Select a session to read its transcript.")).toBeTruthy();
  });

  it("deletes once for two clicks before the page re-renders, leaving a transcript's failure shown", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    bridge.on("get_transcript", () => {
      throw "Database error: locked";
    });
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: /Live · 01:05/ }));
    const remove = screen.getAllByRole("button", { name: "Delete session" })[0];
    await act(async () => {
      remove.click();
      remove.click();
    });
    expect(bridge.callsOf("delete_session")).toEqual([{ id: "s-2" }]);
    expect(screen.getByRole("alert").textContent).toBe("Database error: locked");
  });

  it("shows the backend's refusal", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    bridge.on("delete_session", () => {
      throw "End the session before deleting it.";
    });
    await renderPage();
    await userEvent.click(screen.getAllByRole("button", { name: "Delete session" })[0]);
    expect(screen.getByRole("alert").textContent).toBe("End the session before deleting it.");
    expect(rowTexts()).toHaveLength(2);
  });
});
