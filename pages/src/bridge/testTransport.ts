// A bridge for Vitest: commands answered by per-test handlers, events emitted by hand.
import { setTransport } from "./client";
import { EventHub, type Transport } from "./transport";
import type { EventMap, EventName, Platform } from "./types";

type Handler = (args: Record<string, unknown>) => unknown;

export class TestTransport implements Transport {
  windowLabel = "main";
  platformValue: Platform = "linux";
  readonly calls: { cmd: string; args: Record<string, unknown> }[] = [];
  private readonly handlers = new Map<string, Handler>();
  private readonly hub = new EventHub();

  /** Answers `cmd` with the handler's value; a thrown string or Error becomes the rejection. */
  on(cmd: string, handler: Handler): this {
    this.handlers.set(cmd, handler);
    return this;
  }

  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown> {
    this.calls.push({ cmd, args });
    const handler = this.handlers.get(cmd);
    if (!handler) return Promise.reject(`Unknown command: ${cmd}`);
    try {
      return Promise.resolve(handler(args));
    } catch (reason) {
      return Promise.reject(reason);
    }
  }

  /** Window-shell functions are answered by handlers registered as "shell:{op}". */
  shell(op: string, args: Record<string, unknown>): Promise<unknown> {
    return this.invoke(`shell:${op}`, args);
  }

  listen(event: string, handler: (payload: unknown) => void): () => void {
    return this.hub.add(event, handler);
  }

  platform(): Promise<Platform> {
    return Promise.resolve(this.platformValue);
  }

  emit<E extends EventName>(event: E, payload: EventMap[E]): void {
    this.hub.dispatch(event, payload);
  }

  listenerCount(event: EventName): number {
    return this.hub.count(event);
  }

  callsOf(cmd: string): Record<string, unknown>[] {
    return this.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
  }
}

export function installTestTransport(): TestTransport {
  const bridge = new TestTransport();
  setTransport(bridge);
  return bridge;
}

/** A promise settled from outside, to hold a command in flight. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
