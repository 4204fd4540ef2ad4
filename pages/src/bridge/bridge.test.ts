import { describe, expect, it, vi } from "vitest";
import { commandErrorMessage, invoke, listen, setTransport } from "./client";
import { installTestTransport } from "./testTransport";
import { browserTransport, desktopTransport, unwrapReply } from "./transport";

describe("command errors reach the page as one sentence", () => {
  it.each([
    ["a string rejection is the message itself", "Transcript text can't be empty.", "Transcript text can't be empty."],
    ["an Error gives its message", new Error("Failed to fetch"), "Failed to fetch"],
    ["an object with a message gives it", { message: "Window 'copilot' was not found" }, "Window 'copilot' was not found"],
    ["anything else falls back to the command name", { code: 7 }, "Command get_session failed"],
    ["nothing at all falls back too", undefined, "Command get_session failed"],
    ["an empty sentence falls back too", "", "Command get_session failed"],
  ])("%s", async (_case, reason, expected) => {
    expect(commandErrorMessage("get_session", reason)).toBe(expected);
    const bridge = installTestTransport().on("get_session", () => {
      throw reason;
    });
    await expect(invoke("get_session")).rejects.toThrow(new Error(expected));
    expect(bridge.calls).toEqual([{ cmd: "get_session", args: {} }]);
  });
});

describe("reply envelopes", () => {
  it.each([
    ["ok with a value", { ok: true, value: { a: 1 } }, { a: 1 }],
    ["ok without a value is null", { ok: true }, null],
    ["ok as JSON text", '{"ok":true,"value":[1,2]}', [1, 2]],
    ["ok with a string value", { ok: true, value: "text" }, "text"],
  ])("%s", (_case, reply, value) => {
    expect(unwrapReply(reply)).toEqual(value);
  });

  it.each([
    ["an error sentence", { ok: false, error: "Database error: disk I/O error" }, "Database error: disk I/O error"],
    ["an error sentence as JSON text", '{"ok":false,"error":"No."}', "No."],
    ["an error that is not a string", { ok: false, error: 3 }, undefined],
    ["no envelope", { value: 1 }, undefined],
    ["text that is not JSON", "<html>", undefined],
  ])("rejects %s", (_case, reply, reason) => {
    let thrown: unknown = "not thrown";
    try {
      unwrapReply(reply);
    } catch (e) {
      thrown = e;
    }
    expect(thrown).toBe(reason);
  });
});

function fakeWebkit(reply: (message: unknown) => unknown) {
  const posted: unknown[] = [];
  const win = {
    __ORVANE__: { window: "copilot", platform: "windows" },
    webkit: {
      messageHandlers: {
        orvane: {
          postMessage: async (message: unknown) => {
            posted.push(message);
            return reply(message);
          },
        },
      },
    },
  } as unknown as Window;
  return { win, posted };
}

describe("desktop transport", () => {
  it("posts {cmd, args} and reads the label and platform the host injected", async () => {
    const { win, posted } = fakeWebkit(() => ({ ok: true, value: true }));
    setTransport(desktopTransport(win));
    await expect(invoke<boolean>("toggle_main", {})).resolves.toBe(true);
    expect(posted).toEqual([{ cmd: "toggle_main", args: {} }]);
    const t = desktopTransport(win);
    expect(t.windowLabel).toBe("copilot");
    await expect(t.platform()).resolves.toBe("windows");
  });

  it("turns the host's error reply and a rejected post into the sentence", async () => {
    const { win } = fakeWebkit((m) => {
      if ((m as { cmd: string }).cmd === "bad") throw new Error("Unknown command: bad");
      return { ok: false, error: "Language must be a two-letter code such as en, or empty to detect it." };
    });
    setTransport(desktopTransport(win));
    await expect(invoke("update_settings")).rejects.toThrow(
      "Language must be a two-letter code such as en, or empty to detect it.",
    );
    await expect(invoke("bad")).rejects.toThrow("Unknown command: bad");
  });

  it("delivers events through the global function until unlistened", () => {
    const { win } = fakeWebkit(() => null);
    setTransport(desktopTransport(win));
    const seen: unknown[] = [];
    const stop = listen("app-notice", (text) => seen.push(text));
    const other = vi.fn();
    listen("session-changed", other);
    win.__orvane_event!("app-notice", "Screen Shield: unavailable");
    stop();
    win.__orvane_event!("app-notice", "after unlisten");
    expect(seen).toEqual(["Screen Shield: unavailable"]);
    expect(other).not.toHaveBeenCalled();
  });

  it("defaults to the main window on Linux when nothing was injected", async () => {
    const { win } = fakeWebkit(() => null);
    delete (win as { __ORVANE__?: unknown }).__ORVANE__;
    const t = desktopTransport(win);
    expect(t.windowLabel).toBe("main");
    await expect(t.platform()).resolves.toBe("linux");
  });
});

class FakeEventSource {
  static made: FakeEventSource[] = [];
  listeners = new Map<string, ((e: { data: string }) => void)[]>();
  constructor(public url: string) {
    FakeEventSource.made.push(this);
  }
  addEventListener(name: string, fn: (e: { data: string }) => void) {
    this.listeners.set(name, [...(this.listeners.get(name) ?? []), fn]);
  }
  fire(name: string, data: string) {
    for (const fn of this.listeners.get(name) ?? []) fn({ data });
  }
}

function jsonResponse(status: number, body: string) {
  return new Response(body, { status, headers: { "Content-Type": "application/json" } });
}

describe("browser host transport", () => {
  it("posts the window, command and arguments with the token header", async () => {
    const fetchImpl = vi.fn(async () => jsonResponse(200, '{"ok":true,"value":{"status":"idle"}}'));
    const t = browserTransport({ search: "?token=abc123&window=copilot" }, fetchImpl as typeof fetch);
    await expect(t.invoke("start_session", { mode: "live" })).resolves.toEqual({ status: "idle" });
    const [url, init] = fetchImpl.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe("/ipc/invoke");
    expect(init.method).toBe("POST");
    expect((init.headers as Record<string, string>)["X-Orvane-Token"]).toBe("abc123");
    expect(JSON.parse(init.body as string)).toEqual({ window: "copilot", cmd: "start_session", args: { mode: "live" } });
  });

  it.each([
    ["an error envelope gives its sentence", 200, '{"ok":false,"error":"Nope."}', "Nope."],
    ["a refusal without an envelope names the command and status", 403, "Forbidden", "Command get_settings failed (HTTP 403)"],
    ["a 200 without an envelope falls back to the generic sentence", 200, "<html></html>", "Command get_settings failed"],
  ])("%s", async (_case, status, body, message) => {
    const fetchImpl = async () => jsonResponse(status, body);
    setTransport(browserTransport({ search: "?token=t" }, fetchImpl as typeof fetch));
    await expect(invoke("get_settings")).rejects.toThrow(new Error(message));
  });

  it("opens one event stream for the window and parses each event's JSON", () => {
    FakeEventSource.made = [];
    const t = browserTransport(
      { search: "?token=t%2B1&window=main" },
      vi.fn() as unknown as typeof fetch,
      FakeEventSource as unknown as typeof EventSource,
    );
    const settings: unknown[] = [];
    const notices: unknown[] = [];
    const stop = t.listen("settings-changed", (p) => settings.push(p));
    t.listen("app-notice", (p) => notices.push(p));
    expect(FakeEventSource.made.map((s) => s.url)).toEqual(["/ipc/events?window=main&token=t%2B1"]);
    const source = FakeEventSource.made[0];
    source.fire("settings-changed", '{"theme":"dark"}');
    source.fire("app-notice", '"hello"');
    source.fire("app-notice", "not json");
    stop();
    source.fire("settings-changed", '{"theme":"light"}');
    expect(settings).toEqual([{ theme: "dark" }]);
    expect(notices).toEqual(["hello"]);
  });

  it.each([
    ["the host's answer", async () => jsonResponse(200, '{"platform":"windows"}'), "windows"],
    ["linux when the endpoint is missing", async () => jsonResponse(404, ""), "linux"],
    ["linux when the answer is unknown", async () => jsonResponse(200, '{"platform":"beos"}'), "linux"],
    ["linux when the request fails", async () => Promise.reject(new TypeError("Failed to fetch")), "linux"],
  ])("platform is %s", async (_case, fetchImpl, platform) => {
    const t = browserTransport({ search: "?token=t" }, fetchImpl as typeof fetch);
    await expect(t.platform()).resolves.toBe(platform);
  });

  it("defaults to the main window", () => {
    expect(browserTransport({ search: "?token=t" }).windowLabel).toBe("main");
  });
});
