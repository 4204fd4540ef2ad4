// The one command client and event subscription every page goes through.
import { pickTransport, type Transport } from "./transport";
import type { EventMap, EventName, Platform, WindowLabel } from "./types";

let transport: Transport | null = null;

function current(): Transport {
  transport ??= pickTransport();
  return transport;
}

/** Replaces the transport; tests install the mock bridge with it. */
export function setTransport(next: Transport | null): void {
  transport = next;
}

/** The sentence a page shows for a failed command. */
export function commandErrorMessage(cmd: string, reason: unknown): string {
  if (typeof reason === "string" && reason !== "") return reason;
  if (reason !== null && typeof reason === "object" && "message" in reason) {
    const message = (reason as { message: unknown }).message;
    if (typeof message === "string" && message !== "") return message;
  }
  return `Command ${cmd} failed`;
}

/** Calls a backend command; a failure throws an Error whose message is shown to the user as it is. */
export async function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return (await current().invoke(cmd, args)) as T;
  } catch (reason) {
    throw new Error(commandErrorMessage(cmd, reason));
  }
}

/** Calls a window-shell function; failures throw like `invoke`. */
export async function shell<T>(op: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return (await current().shell(op, args)) as T;
  } catch (reason) {
    throw new Error(commandErrorMessage(op, reason));
  }
}

/** Subscribes to a backend event; call the returned function to unsubscribe. */
export function listen<E extends EventName>(event: E, handler: (payload: EventMap[E]) => void): () => void {
  return current().listen(event, handler as (payload: unknown) => void);
}

export function windowLabel(): WindowLabel {
  return current().windowLabel;
}

export function hostPlatform(): Promise<Platform> {
  return current().platform();
}
