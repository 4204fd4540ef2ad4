import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { EventName } from "../bridge";
import { installTestTransport, type TestTransport } from "../bridge/testTransport";
import { AppStoreProvider, createAppStore, type AppStore } from "../stores/appStore";
import { createTranscriptStore, TranscriptStoreProvider } from "../stores/transcriptStore";
import { defaultSettings, snapshot } from "../test/fixtures";
import MainShell from "./MainShell";
import { NAVIGATION } from "./navigation";
import { Root } from "./Root";

let bridge: TestTransport;
let store: AppStore;

function backend(b: TestTransport) {
  return b
    .on("get_settings", () => defaultSettings())
    .on("get_session", () => snapshot("idle"))
    .on("list_audio_devices", () => ({ inputs: [], outputs: [] }))
    .on("get_screen_shield", () => true)
    .on("get_screen_shield_status", () => ({ state: "protected", detail: "Hidden from screen shares.", windowsBuild: 19045 }))
    .on("toggle_screen_shield", () => false)
    .on("is_main_maximized", () => false)
    .on("toggle_maximize_main", () => true)
    .on("show_copilot", () => null)
    .on("hide_main", () => null)
    .on("account_status", () => ({ signedIn: true, user: { name: "Ada", email: "ada@example.com" } }))
    .on("check_for_update", () => null);
}

function renderWith(ui: React.ReactElement) {
  store = createAppStore();
  return render(<AppStoreProvider value={store}>{ui}</AppStoreProvider>);
}

/** A controllable prefers-color-scheme query. */
function fakeColorScheme(dark: boolean) {
  const listeners = new Set<(e: { matches: boolean }) => void>();
  const query = {
    matches: dark,
    addEventListener: (_: string, fn: (e: { matches: boolean }) => void) => listeners.add(fn),
    removeEventListener: (_: string, fn: (e: { matches: boolean }) => void) => listeners.delete(fn),
  };
  vi.stubGlobal("matchMedia", () => query);
  return {
    change(next: boolean) {
      query.matches = next;
      listeners.forEach((fn) => fn({ matches: next }));
    },
    listenerCount: () => listeners.size,
  };
}

beforeEach(() => {
  bridge = backend(installTestTransport());
});
afterEach(() => vi.unstubAllGlobals());

describe("page root", () => {
  const ROOT_EVENTS: EventName[] = ["session-changed", "settings-changed", "app-notice", "pipeline-event"];

  it("loads the store, follows backend events and unsubscribes on unmount", async () => {
    const { unmount } = renderWith(<Root />);
    await screen.findByRole("heading", { name: "Prepare smarter. Practice confidently. Perform better." });
    expect(store.getState().settings).toEqual(defaultSettings());
    for (const event of ROOT_EVENTS) expect(bridge.listenerCount(event)).toBe(1);

    act(() => {
      bridge.emit("session-changed", snapshot("active"));
      bridge.emit("settings-changed", { ...defaultSettings(), theme: "light" });
      bridge.emit("app-notice", "Screen Shield: unavailable");
    });
    expect(store.getState().session).toEqual(snapshot("active"));
    expect(store.getState().settings?.theme).toBe("light");
    expect(screen.getByRole("status").textContent).toBe("Screen Shield: unavailable");

    unmount();
    for (const event of ROOT_EVENTS) expect(bridge.listenerCount(event)).toBe(0);
  });

  it("re-reads the session when a capture source fails, and only then", async () => {
    renderWith(<Root />);
    await screen.findByRole("heading", { name: "Prepare smarter. Practice confidently. Perform better." });
    const before = bridge.callsOf("get_session").length;
    bridge.on("get_session", () => snapshot("active", { capture: { microphone: "off", systemAudio: "failed", screen: "unavailable" } }));
    await act(async () => {
      bridge.emit("pipeline-event", { kind: "level", source: "systemAudio", rms: 0.1 });
      bridge.emit("pipeline-event", { kind: "sourceFailed", source: "systemAudio", message: "gone" });
    });
    expect(bridge.callsOf("get_session").length).toBe(before + 1);
    expect(store.getState().session?.capture.systemAudio).toBe("failed");
  });

  it("points the transcript store at the current session and feeds it pipeline events", async () => {
    const transcript = createTranscriptStore();
    const line = (id: string, sessionId: string) => ({
      id, sessionId, source: "systemAudio" as const, startMs: 0, endMs: 900, text: id, confidence: 0.9, corrected: false,
    });
    bridge.on("get_transcript", ({ sessionId }) => [line(`stored-${sessionId}`, sessionId as string)]);
    renderWith(
      <TranscriptStoreProvider value={transcript}>
        <Root />
      </TranscriptStoreProvider>,
    );
    await screen.findByRole("heading", { name: "Prepare smarter. Practice confidently. Perform better." });
    expect(transcript.getState().sessionId).toBeNull();

    await act(async () => bridge.emit("session-changed", snapshot("active", { id: "s-1" })));
    await act(async () => bridge.emit("pipeline-event", { kind: "segment", segment: line("heard", "s-1") }));
    expect(transcript.getState().segments.map((s) => s.id)).toEqual(["stored-s-1", "heard"]);

    await act(async () => bridge.emit("session-changed", snapshot("active", { id: "s-2" })));
    expect(transcript.getState().segments.map((s) => s.id)).toEqual(["stored-s-2"]);
  });

  it("keeps a source failure reported while the session starts, before its id is attached", async () => {
    const transcript = createTranscriptStore();
    bridge.on("get_transcript", () => []);
    renderWith(
      <TranscriptStoreProvider value={transcript}>
        <Root />
      </TranscriptStoreProvider>,
    );
    await screen.findByRole("heading", { name: "Prepare smarter. Practice confidently. Perform better." });
    bridge.on("get_session", () => snapshot("active", { id: "s-new" }));
    await act(async () =>
      bridge.emit("pipeline-event", { kind: "sourceFailed", source: "microphone", message: "No microphone found." }),
    );
    expect(transcript.getState().sessionId).toBe("s-new");
    expect(transcript.getState().notices).toEqual(["Microphone stopped: No microphone found."]);
  });

  it("shows the copilot panel in the copilot window", async () => {
    bridge.windowLabel = "copilot";
    renderWith(<Root />);
    expect(await screen.findByText("Orvane Copilot")).toBeTruthy();
    expect(screen.queryByRole("navigation")).toBeNull();
  });

  it.each([
    ["dark", false, true],
    ["light", true, false],
    ["system", true, true],
    ["system", false, false],
  ] as const)("theme %s with a dark system preference %s gives dark=%s", async (theme, systemDark, dark) => {
    fakeColorScheme(systemDark);
    bridge.on("get_settings", () => ({ ...defaultSettings(), theme }));
    renderWith(<Root />);
    await screen.findByRole("heading", { name: "Prepare smarter. Practice confidently. Perform better." });
    expect(document.documentElement.classList.contains("dark")).toBe(dark);
  });

  it("follows the system preference with \"system\" and before settings load, not with a fixed theme", async () => {
    const scheme = fakeColorScheme(false);
    bridge.on("get_settings", () => new Promise(() => {}));
    renderWith(<Root />);
    await screen.findByRole("heading", { name: "Prepare smarter. Practice confidently. Perform better." });
    act(() => scheme.change(true));
    expect(document.documentElement.classList.contains("dark")).toBe(true);

    await act(async () => store.getState().setSettings({ ...defaultSettings(), theme: "light" }));
    expect(document.documentElement.classList.contains("dark")).toBe(false);
    expect(scheme.listenerCount()).toBe(0);
    act(() => scheme.change(false));
    act(() => scheme.change(true));
    expect(document.documentElement.classList.contains("dark")).toBe(false);
  });
});

describe("main shell", () => {
  async function renderShell() {
    renderWith(<MainShell />);
    await act(async () => {
      await store.getState().load();
    });
  }

  it("lists the whole navigation table, grouped, and opens on the dashboard", async () => {
    await renderShell();
    const nav = screen.getByRole("navigation", { name: "Main navigation" });
    for (const group of NAVIGATION) {
      expect(within(nav).getByText(group.heading)).toBeTruthy();
      for (const entry of group.entries) expect(within(nav).getByRole("button", { name: entry.label })).toBeTruthy();
    }
    expect(within(nav).getAllByRole("button").map((b) => b.textContent)).toEqual([
      ...NAVIGATION.flatMap((g) => g.entries.map((e) => e.label)),
      "Hide Orvane Window",
    ]);
    expect(within(nav).getByRole("button", { name: "Career Dashboard" }).getAttribute("aria-current")).toBe("page");
    expect(await screen.findByRole("heading", { name: "Prepare smarter. Practice confidently. Perform better." })).toBeTruthy();
  });

  it.each([
    ["Live Interview Copilot", "Live Copilot"],
    ["Recent Activity", "Interview Sessions"],
    ["Job Discovery & Match", "Opportunities & Job Match"],
    ["Applications", "Applications"],
    ["Knowledge Base", "Knowledge Base"],
  ])("opens %s from the navigation", async (entry, heading) => {
    bridge.on("check_capture_permissions", () => new Promise(() => {})).on("list_sessions", () => []);
    await renderShell();
    await userEvent.click(screen.getByRole("button", { name: entry }));
    expect(await screen.findByRole("heading", { name: heading })).toBeTruthy();
  });

  it("shows a page that fails to render as a sentence with Reload, which mounts it again", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    let reports: unknown = [{ id: "rep-1", role: "SRE", categoryScores: [{ category: { name: "Clarity" }, score: 7 }] }];
    bridge.on("get_career_store", () => reports);
    await renderShell();
    await userEvent.click(screen.getByRole("button", { name: "Performance Reports" }));

    const failure = await screen.findByRole("alert");
    expect(failure.textContent).toMatch(/^This page could not be shown: Objects are not valid as a React child/);
    expect(screen.getByRole("navigation", { name: "Main navigation" })).toBeTruthy();

    reports = [];
    await userEvent.click(screen.getByRole("button", { name: "Reload" }));
    expect(await screen.findByText("No Performance Reports Yet")).toBeTruthy();
    errors.mockRestore();
  });

  it("shows a plain line for pages that aren't built", async () => {
    await renderShell();
    act(() => store.getState().setPage("no_such_page"));
    const content = screen.getByRole("main");
    expect(content.textContent).toBe("This page isn't available yet.");
  });

  it.each([
    ["no session", "idle", ["hide_main"]],
    ["an active session", "active", ["show_copilot", "hide_main"]],
    ["a paused session", "paused", ["show_copilot", "hide_main"]],
    ["an ended session", "ended", ["hide_main"]],
  ] as const)("hiding the window with %s", async (_case, status, calls) => {
    bridge.on("get_session", () => snapshot(status));
    await renderShell();
    const before = bridge.calls.length;
    await userEvent.click(screen.getByRole("button", { name: "Hide Orvane Window" }));
    expect(bridge.calls.slice(before).map((c) => c.cmd)).toEqual(calls);
  });

  it("shows the running session at the bottom of the sidebar and marks the live entry", async () => {
    bridge.on("get_session", () => snapshot("paused", { activeMs: 65_000 }));
    await renderShell();
    const button = screen.getByRole("button", { name: /Session paused/ });
    expect(button.textContent).toBe("Session paused01:05");
    expect(screen.getByRole("button", { name: "Live Interview Copilot" }).querySelector(".live-dot")).not.toBeNull();
    await userEvent.click(button);
    expect(store.getState().page).toBe("live");
  });

  it("drives the screen shield and maximise buttons from the backend's answers", async () => {
    await renderShell();
    const shield = await screen.findByRole("button", { name: "Screen Shield ON" });
    expect(shield.getAttribute("title")).toBe("Screen Shield ON (Protected from screen capture)");
    await userEvent.click(shield);
    expect(screen.getByRole("button", { name: "Screen Shield OFF" }).getAttribute("title")).toBe(
      "Screen Shield OFF (Visible in screen share)",
    );
    await userEvent.click(screen.getByRole("button", { name: "Maximize window" }));
    expect(screen.getByRole("button", { name: "Restore window" }).getAttribute("title")).toBe("Restore");
  });

  it("shows a failed window command in the error banner until dismissed", async () => {
    // The window shell's own minimise is tried too; its failure is the one shown.
    bridge
      .on("minimize_main", () => {
        throw "Window 'main' was not found";
      })
      .on("shell:minimize", () => {
        throw "Window 'main' was not found";
      });
    await renderShell();
    await userEvent.click(screen.getByRole("button", { name: "Minimize window" }));
    expect(screen.getByRole("alert").textContent).toBe("Window 'main' was not found");
    await userEvent.click(screen.getByRole("button", { name: "Dismiss error" }));
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
