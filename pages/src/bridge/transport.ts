// The two ways a page reaches the backend. The contract each host implements is in docs/pages.md.
import type { Platform, WindowLabel } from "./types";

export type EventHandler = (payload: unknown) => void;

export interface Transport {
  readonly windowLabel: WindowLabel;
  /** Resolves with the command's value; rejects with the backend's sentence (a string) or an Error. */
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: EventHandler): () => void;
  platform(): Promise<Platform>;
  /** A window-shell function (file dialogs, the title bar's window operations); replies as `invoke`. */
  shell(op: string, args: Record<string, unknown>): Promise<unknown>;
}

/** What the desktop host injects before any page script runs. */
export interface InjectedGlobals {
  window?: string;
  platform?: string;
}

interface ReplyHandler {
  postMessage(message: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    __ORVANE__?: InjectedGlobals;
    __orvane_event?: (name: string, payload: unknown) => void;
    webkit?: { messageHandlers?: { orvane?: ReplyHandler } };
  }
}

export const DEFAULT_PLATFORM: Platform = "linux";

export function asPlatform(value: unknown): Platform | null {
  return value === "windows" || value === "linux" ? value : null;
}

/**
 * Unwraps a reply envelope: `{ok: true, value}` or `{ok: false, error: "sentence"}`.
 * A host may hand the envelope over as an object or as its JSON text. Anything else is not a reply,
 * and rejects with nothing so the client falls back to its generic sentence.
 */
export function unwrapReply(reply: unknown): unknown {
  let envelope = reply;
  if (typeof envelope === "string") {
    try {
      envelope = JSON.parse(envelope);
    } catch {
      throw undefined;
    }
  }
  if (envelope !== null && typeof envelope === "object" && "ok" in envelope) {
    const { ok, value, error } = envelope as { ok: unknown; value?: unknown; error?: unknown };
    if (ok === true) return value === undefined ? null : value;
    if (ok === false) throw typeof error === "string" ? error : undefined;
  }
  throw undefined;
}

/** Handlers per event name; one failing handler doesn't keep the event from the others. */
export class EventHub {
  private readonly handlers = new Map<string, Set<EventHandler>>();

  constructor(private readonly onFirstListener: (event: string) => void = () => {}) {}

  add(event: string, handler: EventHandler): () => void {
    let set = this.handlers.get(event);
    if (!set) {
      set = new Set();
      this.handlers.set(event, set);
      this.onFirstListener(event);
    }
    // Wrapped so the same function can be subscribed twice and unsubscribed once per call.
    const entry: EventHandler = (payload) => handler(payload);
    set.add(entry);
    return () => {
      set.delete(entry);
    };
  }

  dispatch(event: string, payload: unknown): void {
    const set = this.handlers.get(event);
    if (!set) return;
    for (const handler of [...set]) {
      try {
        handler(payload);
      } catch (error) {
        console.error(`Handler for "${event}" failed`, error);
      }
    }
  }

  count(event: string): number {
    return this.handlers.get(event)?.size ?? 0;
  }
}

/** The desktop web view: a script message handler with replies, events pushed by the host. */
export function desktopTransport(win: Window = window): Transport {
  const handler = win.webkit?.messageHandlers?.orvane;
  if (!handler) throw new Error("The desktop message handler is missing.");
  const hub = new EventHub();
  win.__orvane_event = (name, payload) => hub.dispatch(name, payload);
  const injected = win.__ORVANE__ ?? {};
  return {
    windowLabel: injected.window || "main",
    async invoke(cmd, args) {
      return unwrapReply(await handler.postMessage({ cmd, args }));
    },
    async shell(op, args) {
      return unwrapReply(await handler.postMessage({ shell: op, args }));
    },
    listen: (event, h) => hub.add(event, h),
    platform: async () => asPlatform(injected.platform) ?? DEFAULT_PLATFORM,
  };
}

/** The browser host: HTTP on loopback, with the token and window label from the page address. */
export function browserTransport(
  location: Pick<Location, "search">,
  fetchImpl: typeof fetch = (...a) => fetch(...a),
  EventSourceImpl: typeof EventSource | undefined = globalThis.EventSource,
): Transport {
  const query = new URLSearchParams(location.search);
  const token = query.get("token") ?? "";
  const label = query.get("window") || "main";
  let source: EventSource | null = null;

  const hub: EventHub = new EventHub((event) => {
    if (!EventSourceImpl) return;
    source ??= new EventSourceImpl(
      `/ipc/events?window=${encodeURIComponent(label)}&token=${encodeURIComponent(token)}`,
    );
    source.addEventListener(event, (message) => {
      let payload: unknown;
      try {
        payload = JSON.parse((message as MessageEvent<string>).data);
      } catch {
        console.warn(`Ignored "${event}" with a body that is not JSON`);
        return;
      }
      hub.dispatch(event, payload);
    });
  });

  const post = async (path: string, body: unknown, name: string) => {
    const response = await fetchImpl(path, {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Orvane-Token": token },
      body: JSON.stringify(body),
    });
    const text = await response.text();
    try {
      return unwrapReply(text);
    } catch (reason) {
      if (reason === undefined && !response.ok) {
        throw new Error(`Command ${name} failed (HTTP ${response.status})`);
      }
      throw reason;
    }
  };

  return {
    windowLabel: label,
    invoke: (cmd, args) => post("/ipc/invoke", { window: label, cmd, args }, cmd),
    shell: (op, args) => post("/ipc/shell", { window: label, op, args }, op),
    listen: (event, h) => hub.add(event, h),
    async platform() {
      try {
        const response = await fetchImpl(`/ipc/platform?token=${encodeURIComponent(token)}`);
        if (!response.ok) return DEFAULT_PLATFORM;
        const body = (await response.json()) as { platform?: unknown };
        return asPlatform(body?.platform) ?? DEFAULT_PLATFORM;
      } catch {
        return DEFAULT_PLATFORM;
      }
    },
  };
}

export function pickTransport(win: Window = window): Transport {
  return win.webkit?.messageHandlers?.orvane ? desktopTransport(win) : browserTransport(win.location);
}
