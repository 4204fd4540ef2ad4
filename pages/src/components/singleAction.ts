// One service action at a time on a page: the buttons show which one runs, a failure shows its
// sentence. The guard is a ref, not state: two clicks handled before React re-renders would both
// see a stale "not busy" state and both send.
import { useCallback, useRef, useState } from "react";
import { messageOf } from "./messageOf";

export type ShowError = (message: string | null) => void;

export interface SingleAction<K extends string> {
  /** The action running now, for the busy labels; null when none runs. */
  busy: K | null;
  /** The last failure's sentence; null after a new start. Stays null when failures go to a `showError` given. */
  error: string | null;
  /** Shows a sentence (or clears it) where this hook's failures go. */
  setError: ShowError;
  /**
   * Runs `work` as `kind` unless an action is running, in which case nothing is called.
   * Resolves true when the work ran and finished, false when it was refused or failed.
   */
  run(kind: K, work: () => Promise<unknown>): Promise<boolean>;
}

/**
 * Owned by the page's component (main thread). `showError` takes the failures instead of this
 * hook's own `error`, so several guards on one page can share one alert line.
 */
export function useSingleAction<K extends string>(showError?: ShowError): SingleAction<K> {
  const running = useRef(false);
  const [busy, setBusy] = useState<K | null>(null);
  const [error, setError] = useState<string | null>(null);
  const show = showError ?? setError;

  const run = useCallback(async (kind: K, work: () => Promise<unknown>) => {
    if (running.current) return false;
    running.current = true;
    setBusy(kind);
    show(null);
    try {
      await work();
      return true;
    } catch (e) {
      show(messageOf(e));
      return false;
    } finally {
      running.current = false;
      setBusy(null);
    }
  }, [show]);

  return { busy, error, setError: show, run };
}
