// Lists and maps a page keeps in the career store. What the page saves is always the stored value
// it read plus its own changes: while the read is running, or after it failed, nothing is saved, so
// a page that could not read the list never writes an empty one over it.
import { useCallback, useEffect, useRef, useState } from "react";
import { careerServiceApi } from "../bridge";
import { useAppStore } from "../stores/appStore";
import { messageOf } from "./messageOf";
import type { StoredReader } from "./storedRecords";

export type StoredState = "loading" | "ready" | "failed";

export const STILL_LOADING = "Your saved records are still loading. Try again in a moment.";

export const skippedNotice = (count: number) =>
  count === 1
    ? "1 saved record could not be read and was left out."
    : `${count} saved records could not be read and were left out.`;

export interface StoredList<T> {
  state: StoredState;
  value: T;
  /** The failed read's sentence; null while loading or after a read succeeded. */
  error: string | null;
  /** Reads the store again; resolves true when the read succeeded. */
  reload(): Promise<boolean>;
  /**
   * Shows `change(latest value)` at once and saves it after the saves before it. Rejects without
   * saving unless the last read succeeded.
   */
  update(change: (current: T) => T): Promise<T>;
}

/**
 * Reads `key` when the page opens. `read` turns the stored JSON into the page's value (`empty`
 * when there is none); the first read of a visit that leaves records out shows one notice.
 * Main thread only, like the page that owns it.
 */
export function useStoredList<T>(key: string, read: StoredReader<T>, empty: T): StoredList<T> {
  const showNotice = useAppStore((s) => s.showNotice);
  const [state, setState] = useState<StoredState>("loading");
  const [value, setValue] = useState<T>(empty);
  const [error, setError] = useState<string | null>(null);
  // Refs, not state: two changes made before React re-renders must both build on the latest value.
  const latest = useRef(value);
  const stateNow = useRef<StoredState>("loading");
  const errorNow = useRef<string | null>(null);
  const changes = useRef(0);
  const reads = useRef(0);
  const saves = useRef<Promise<unknown>>(Promise.resolve());
  const noticeShown = useRef(false);
  const readNow = useRef(read);
  readNow.current = read;

  const settle = (next: StoredState, message: string | null) => {
    stateNow.current = next;
    errorNow.current = message;
    setState(next);
    setError(message);
  };

  const reload = useCallback(async () => {
    const serial = ++reads.current;
    const changesBefore = changes.current;
    try {
      const { value: stored, skipped } = readNow.current(await careerServiceApi.getStore<unknown>(key));
      if (serial !== reads.current) return true;
      // A change made while this read was out already builds on an earlier successful read.
      if (changes.current === changesBefore) {
        latest.current = stored;
        setValue(stored);
      }
      if (skipped > 0 && !noticeShown.current) {
        noticeShown.current = true;
        showNotice(skippedNotice(skipped));
      }
      settle("ready", null);
      return true;
    } catch (e) {
      if (serial === reads.current) settle("failed", messageOf(e));
      return false;
    }
  }, [key, showNotice]);

  useEffect(() => {
    void reload();
  }, [reload]);

  const update = useCallback(
    (change: (current: T) => T) => {
      if (stateNow.current !== "ready") {
        return Promise.reject(new Error(stateNow.current === "loading" ? STILL_LOADING : errorNow.current ?? STILL_LOADING));
      }
      const next = change(latest.current);
      latest.current = next;
      changes.current += 1;
      setValue(next);
      const saved = saves.current.then(() => careerServiceApi.saveStore(key, next));
      saves.current = saved.catch(() => {});
      return saved.then(() => next);
    },
    [key],
  );

  return { state, value, error, reload, update };
}

/**
 * Reads `key`, applies `change` and saves the result, for a page that changes a list it doesn't
 * show. A failed read rejects with its sentence and saves nothing.
 */
export async function changeStored<T>(key: string, read: StoredReader<T>, change: (current: T) => T): Promise<T> {
  const next = change(read(await careerServiceApi.getStore<unknown>(key)).value);
  await careerServiceApi.saveStore(key, next);
  return next;
}
