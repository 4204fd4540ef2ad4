// Editing a copy of the settings: what changed, what is saved, what the fields accept.
import { useCallback, useRef, useState } from "react";
import type { Settings } from "../../bridge";
import { useSingleAction } from "../../components/singleAction";

/** Counted in Unicode scalar values, as the backend counts its limits. */
export const scalarCount = (text: string) => [...text].length;

export function limitScalars(text: string, limit: number): string {
  const scalars = [...text];
  return scalars.length <= limit ? text : scalars.slice(0, limit).join("");
}

/** The language field takes lower case as it is typed; the backend refuses anything else. */
export const languageInput = (text: string) => text.toLowerCase().slice(0, 2);

export const sameSettings = (a: Settings, b: Settings) => JSON.stringify(a) === JSON.stringify(b);

export interface SettingsDraft {
  /** What the form shows: the edit in progress, else the stored record. */
  value: Settings | null;
  dirty: boolean;
  saving: boolean;
  saved: boolean;
  edit(change: (current: Settings) => Settings): void;
  discard(): void;
  save(): Promise<void>;
}

export function useSettingsDraft(
  stored: Settings | null,
  saveSettings: (record: Settings) => Promise<boolean>,
): SettingsDraft {
  // null while the form shows the stored record, so changes from the other window come through.
  const [draft, setDraft] = useState<Settings | null>(null);
  // The store shows a failed save itself; this guard only keeps a second save from starting.
  const { busy, run } = useSingleAction<"save">();
  const [saved, setSaved] = useState(false);
  const latest = useRef<Settings | null>(null);
  latest.current = draft;

  const value = draft ?? stored;
  const dirty = draft !== null && stored !== null && !sameSettings(draft, stored);

  const edit = useCallback(
    (change: (current: Settings) => Settings) => {
      const base = latest.current ?? stored;
      if (!base) return;
      const next = change(base);
      latest.current = next;
      setDraft(next);
      setSaved(false);
    },
    [stored],
  );

  const discard = useCallback(() => {
    latest.current = null;
    setDraft(null);
  }, []);

  const save = useCallback(async () => {
    const record = latest.current;
    if (!record) return;
    await run("save", async () => {
      const ok = await saveSettings(record);
      // A rejected save keeps the edit. An edit made while saving stays as well.
      if (ok && latest.current === record) {
        latest.current = null;
        setDraft(null);
        setSaved(true);
      }
    });
  }, [saveSettings, run]);

  return { value, dirty, saving: busy !== null, saved, edit, discard, save };
}
