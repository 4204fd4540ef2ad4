import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, installTestTransport, type TestTransport } from "../bridge/testTransport";
import { defaultSettings, snapshot } from "../test/fixtures";
import { createAppStore, NOTICE_MS, START_PAGE } from "./appStore";

let bridge: TestTransport;
let clock = 1000;
const store = () => createAppStore(() => clock);

beforeEach(() => {
  bridge = installTestTransport();
  clock = 1000;
});

describe("load", () => {
  it("stores settings and the session snapshot with the time it arrived", async () => {
    bridge.on("get_settings", () => defaultSettings()).on("get_session", () => snapshot("idle"));
    const s = store();
    expect(s.getState()).toMatchObject({ page: START_PAGE, settings: null, session: null, pending: false });
    clock = 4242;
    await s.getState().load();
    expect(s.getState()).toMatchObject({
      settings: defaultSettings(),
      session: snapshot("idle"),
      sessionReceivedAt: 4242,
      error: null,
    });
  });

  it.each([
    ["settings", "get_settings", "Settings file is not valid JSON: unexpected end"],
    ["session", "get_session", "Database error: database is locked"],
  ])("keeps what arrived when the %s call fails, and shows its message", async (_what, failing, message) => {
    bridge.on("get_settings", () => defaultSettings()).on("get_session", () => snapshot("idle"));
    bridge.on(failing, () => {
      throw message;
    });
    const s = store();
    await s.getState().load();
    const state = s.getState();
    expect(state.error).toBe(message);
    expect(state.settings).toEqual(failing === "get_settings" ? null : defaultSettings());
    expect(state.session).toEqual(failing === "get_session" ? null : snapshot("idle"));
  });
});

describe("saveSettings", () => {
  it("stores the record the backend saved, not the one sent, and clears an old error", async () => {
    const saved = { ...defaultSettings(), apiBaseUrl: "https://api.example.test" };
    bridge.on("update_settings", () => saved);
    const s = store();
    s.setState({ error: "old problem", settings: defaultSettings() });
    const sent = { ...defaultSettings(), apiBaseUrl: "https://api.example.test///" };
    await expect(s.getState().saveSettings(sent)).resolves.toBe(true);
    expect(bridge.callsOf("update_settings")).toEqual([{ settings: sent }]);
    expect(s.getState()).toMatchObject({ settings: saved, error: null });
  });

  it("keeps the stored record and shows the backend's sentence when refused", async () => {
    const message = "Shortcut 'Shift+F9' for toggleCopilot needs Ctrl, Alt or Win so it doesn't capture normal typing";
    bridge.on("update_settings", () => {
      throw message;
    });
    const s = store();
    s.setState({ settings: defaultSettings() });
    await expect(s.getState().saveSettings(defaultSettings())).resolves.toBe(false);
    expect(s.getState()).toMatchObject({ settings: defaultSettings(), error: message });
  });
});

describe("session requests", () => {
  it.each([
    ["start", "start_session", { mode: "live" }, "active"],
    ["pause", "pause_session", {}, "paused"],
    ["resume", "resume_session", {}, "active"],
    ["end", "end_session", {}, "ended"],
  ] as const)("%s calls %s and stores the returned snapshot", async (action, cmd, args, status) => {
    bridge.on(cmd, () => snapshot(status, { activeMs: 1500 }));
    const s = store();
    s.setState({ error: "old" });
    clock = 9000;
    await (action === "start" ? s.getState().start("live") : s.getState()[action]());
    expect(bridge.calls).toEqual([{ cmd, args }]);
    expect(s.getState()).toMatchObject({
      session: snapshot(status, { activeMs: 1500 }),
      sessionReceivedAt: 9000,
      pending: false,
      error: null,
    });
  });

  it("ignores further requests while one is in flight", async () => {
    const reply = deferred<unknown>();
    bridge.on("start_session", () => reply.promise).on("end_session", () => snapshot("ended"));
    const s = store();
    const first = s.getState().start("live");
    expect(s.getState().pending).toBe(true);
    await s.getState().start("practice");
    await s.getState().end();
    expect(bridge.calls.map((c) => c.cmd)).toEqual(["start_session"]);
    reply.resolve(snapshot("active"));
    await first;
    expect(s.getState()).toMatchObject({ pending: false, session: snapshot("active") });
    await s.getState().end();
    expect(s.getState().session?.status).toBe("ended");
  });

  it("shows the failure, keeps the snapshot and frees the next request", async () => {
    bridge.on("pause_session", () => {
      throw "Cannot pause while the session is idle";
    });
    const s = store();
    s.getState().setSession(snapshot("idle"));
    await s.getState().pause();
    expect(s.getState()).toMatchObject({
      error: "Cannot pause while the session is idle",
      pending: false,
      session: snapshot("idle"),
    });
  });
});

describe("notices", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("clears a notice 5 s after it was shown", () => {
    const s = store();
    s.getState().showNotice("Screen Shield: unavailable");
    vi.advanceTimersByTime(NOTICE_MS - 1);
    expect(s.getState().notice).toBe("Screen Shield: unavailable");
    vi.advanceTimersByTime(1);
    expect(s.getState().notice).toBeNull();
  });

  it("gives a notice that replaces another a full 5 s of its own", () => {
    const s = store();
    s.getState().showNotice("first");
    vi.advanceTimersByTime(3000);
    s.getState().showNotice("second");
    vi.advanceTimersByTime(NOTICE_MS - 1);
    expect(s.getState().notice).toBe("second");
    vi.advanceTimersByTime(1);
    expect(s.getState().notice).toBeNull();
  });
});

describe("plain setters", () => {
  it("set the page, settings and session, and clear the error", () => {
    const s = store();
    clock = 77;
    s.getState().setPage("live");
    s.getState().setSettings(defaultSettings());
    s.getState().setSession(snapshot("paused"));
    s.setState({ error: "x" });
    s.getState().clearError();
    expect(s.getState()).toMatchObject({
      page: "live",
      settings: defaultSettings(),
      session: snapshot("paused"),
      sessionReceivedAt: 77,
      error: null,
    });
  });
});
