import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";
import type { CapturePermissions, SessionSnapshot, Settings } from "../../bridge";
import { deferred, installTestTransport, type TestTransport } from "../../bridge/testTransport";
import { AppStoreProvider, createAppStore, type AppStore } from "../../stores/appStore";
import { platformStore } from "../../stores/platformStore";
import { createTranscriptStore, TranscriptStoreProvider } from "../../stores/transcriptStore";
import { defaultSettings, snapshot } from "../../test/fixtures";
import LivePage from "./LivePage";
import { permissionProblems } from "./liveRules";

const GRANTED: CapturePermissions = {
  microphone: "granted",
  systemAudio: "granted",
  screenCapture: "granted",
  microphoneMessage: null,
  systemAudioMessage: null,
  screenMessage: null,
};

let bridge: TestTransport;
let store: AppStore;

async function renderPage(session: SessionSnapshot | null = snapshot("idle"), settings: Settings | null = defaultSettings()) {
  store = createAppStore();
  store.setState({ settings, session });
  const transcript = createTranscriptStore();
  transcript.setState({ levels: { microphone: 0, systemAudio: 0.1 } });
  render(
    <AppStoreProvider value={store}>
      <TranscriptStoreProvider value={transcript}>
        <LivePage />
      </TranscriptStoreProvider>
    </AppStoreProvider>,
  );
  await act(async () => {});
}

beforeEach(() => {
  platformStore.setState({ platform: "windows" });
  bridge = installTestTransport()
    .on("check_capture_permissions", () => GRANTED)
    .on("update_settings", ({ settings }) => settings)
    .on("show_copilot", () => null);
});

describe("permission warning", () => {
  it.each<[string, Partial<CapturePermissions>, string[]]>([
    ["everything granted", {}, []],
    [
      "messages from the check",
      { systemAudio: "unavailable", systemAudioMessage: "No speaker or headphone output detected for loopback." },
      ["System Audio (unavailable): No speaker or headphone output detected for loopback."],
    ],
    [
      "empty messages",
      { microphone: "denied_by_os", microphoneMessage: "", screenCapture: "unavailable" },
      [
        "Microphone (denied_by_os): Check Windows microphone privacy settings.",
        "Screen Capture (unavailable): Screen metrics unavailable.",
      ],
    ],
  ])("%s", (_case, change, lines) => {
    expect(permissionProblems({ ...GRANTED, ...change }, "windows")).toEqual(lines);
  });

  it("shows only when the check finds a problem, and checks again on request", async () => {
    let answer: CapturePermissions = { ...GRANTED, systemAudio: "unavailable", systemAudioMessage: "" };
    bridge.on("check_capture_permissions", () => answer);
    await renderPage();
    const card = screen.getByRole("alert");
    expect(within(card).getByRole("heading").textContent).toBe("Audio / Screen Permission Check");
    expect(within(card).getAllByRole("listitem").map((li) => li.textContent)).toEqual([
      "System Audio (unavailable): No active speaker/headphone output found.",
    ]);
    answer = GRANTED;
    await userEvent.click(screen.getByRole("button", { name: "Retry permission check" }));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(bridge.callsOf("check_capture_permissions")).toHaveLength(2);
  });
});

describe("start form", () => {
  it("offers the saved jobs and saves the choice at once", async () => {
    bridge.on("list_jobs", () => [
      { id: "j1", title: "Data Engineer", company: "Acme" },
      { id: "j2", title: "Analyst", company: "" },
    ]);
    await renderPage();
    const choice = screen.getByRole("combobox", { name: "Interviewing for" });
    expect(within(choice).getAllByRole("option").map((o) => o.textContent)).toEqual([
      "No specific job",
      "Data Engineer · Acme",
      "Analyst",
    ]);
    await userEvent.selectOptions(choice, "j1");
    expect(bridge.callsOf("update_settings").at(-1)!.settings).toEqual({
      ...defaultSettings(),
      copilot: { ...defaultSettings().copilot, jobId: "j1" },
    });
    await userEvent.selectOptions(choice, "");
    expect((bridge.callsOf("update_settings").at(-1)!.settings as Settings).copilot.jobId).toBeNull();
  });

  it("lists no jobs while the backend has no job list", async () => {
    await renderPage();
    const choice = screen.getByRole("combobox", { name: "Interviewing for" });
    expect(within(choice).getAllByRole("option").map((o) => o.textContent)).toEqual(["No specific job"]);
  });

  it("saves the whole settings record when a switch changes", async () => {
    await renderPage();
    await userEvent.click(screen.getByRole("checkbox", { name: /^Also transcribe my microphone/ }));
    await userEvent.click(screen.getByRole("checkbox", { name: /^Auto-answer/ }));
    const saved = bridge.callsOf("update_settings").map((c) => (c.settings as Settings).copilot);
    expect(saved.map((c) => [c.transcribeMicrophone, c.autoAnswerEnabled])).toEqual([
      [true, false],
      [true, true],
    ]);
  });

  it("shows the shortcuts from the settings and the last session's length", async () => {
    await renderPage(snapshot("ended", { activeMs: 125_000 }));
    expect(screen.getByText(/answer now ·/).textContent).toBe(
      "Ctrl+Shift+Enter answer now · Ctrl+Shift+V show/hide copilot · Ctrl+Shift+U auto-answer · " +
        "Ctrl+Shift+K click-through · Ctrl+Shift+Space pause · Ctrl+Shift+E end",
    );
    expect(screen.getByText(/^Last session ended after/).textContent).toBe(
      "Last session ended after 02:05. Its transcript and answers are under Transcripts.",
    );
  });

  it("starts one live session however often Start is pressed", async () => {
    const reply = deferred<SessionSnapshot>();
    bridge.on("start_session", () => reply.promise);
    await renderPage();
    const start = screen.getByRole("button", { name: "Start copilot" });
    await userEvent.click(start);
    expect((start as HTMLButtonElement).disabled).toBe(true);
    await userEvent.click(start);
    expect(bridge.callsOf("start_session")).toEqual([{ mode: "live" }]);
    await act(async () => reply.resolve(snapshot("active")));
    expect(screen.getByText("Listening · Active")).toBeTruthy();
  });

  it("shows the backend's sentence when the start is refused", async () => {
    const message =
      "Cloud transcription uses your Orvane account. Connect it on the Account page, or switch to on-device transcription in AI Settings.";
    bridge.on("start_session", () => {
      throw message;
    });
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Start copilot" }));
    expect(store.getState().error).toBe(message);
    expect((screen.getByRole("button", { name: "Start copilot" }) as HTMLButtonElement).disabled).toBe(false);
  });
});

describe("running card", () => {
  it.each([
    ["a live session", snapshot("active"), "Listening · Active", "Pause"],
    ["a paused practice", snapshot("paused", { mode: "practice", activeMs: 3_723_000 }), "Recording a practice answer · Paused", "Resume"],
  ])("for %s shows its state, time, controls and capture", async (_case, session, title, toggle) => {
    session.capture = { microphone: "failed", systemAudio: "active", screen: "unavailable" };
    await renderPage(session);
    const card = screen.getByRole("region", { name: "Running session" });
    expect(within(card).getByText(title)).toBeTruthy();
    expect(within(card).getByText(/^Elapsed/).textContent).toMatch(/^Elapsed \d/);
    expect(within(card).getAllByRole("button").map((b) => b.textContent)).toEqual(["Show copilot", toggle, "End"]);
    expect(within(card).getAllByRole("listitem").map((li) => li.getAttribute("aria-label"))).toEqual([
      "Microphone: Stopped: device error",
      "System audio: Recording",
      "Screen: Not available yet",
    ]);
    expect(screen.queryByRole("button", { name: "Start copilot" })).toBeNull();
    await userEvent.click(within(card).getByRole("button", { name: "Show copilot" }));
    expect(bridge.callsOf("show_copilot")).toHaveLength(1);
  });

  it("pauses through the store and disables the controls meanwhile", async () => {
    const reply = deferred<SessionSnapshot>();
    bridge.on("pause_session", () => reply.promise);
    await renderPage(snapshot("active"));
    await userEvent.click(screen.getByRole("button", { name: "Pause" }));
    expect((screen.getByRole("button", { name: "End" }) as HTMLButtonElement).disabled).toBe(true);
    await act(async () => reply.resolve(snapshot("paused")));
    expect(screen.getByText("Listening · Paused")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Resume" }) as HTMLButtonElement).disabled).toBe(false);
  });
});
