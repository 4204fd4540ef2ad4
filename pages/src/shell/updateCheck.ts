// When the update banner shows: a newer version the user hasn't dismissed, re-checked every 6 hours.
import { useCallback, useEffect, useState } from "react";
import { updateApi } from "../bridge";
import type { UpdateInfo } from "../bridge";

export const UPDATE_CHECK_EVERY_MS = 21_600_000;
export const DISMISSED_KEY = "orvane.update.dismissed";

function dismissedVersion(): string | null {
  try {
    return localStorage.getItem(DISMISSED_KEY);
  } catch {
    return null;
  }
}

export function shouldShowUpdate(update: UpdateInfo | null, dismissed: string | null): update is UpdateInfo {
  return update !== null && update.latestVersion !== dismissed;
}

export function useUpdateCheck(): { update: UpdateInfo | null; dismiss(): void } {
  const [update, setUpdate] = useState<UpdateInfo | null>(null);
  const [dismissed, setDismissed] = useState(dismissedVersion);

  useEffect(() => {
    let live = true;
    const check = () =>
      updateApi.checkForUpdate().then(
        (result) => live && setUpdate(result ?? null),
        // The check never fails in the backend; a failed call just means no banner.
        () => live && setUpdate(null),
      );
    void check();
    const timer = setInterval(check, UPDATE_CHECK_EVERY_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, []);

  const dismiss = useCallback(() => {
    if (!update) return;
    try {
      localStorage.setItem(DISMISSED_KEY, update.latestVersion);
    } catch {
      // Without storage the banner still goes away for this run.
    }
    setDismissed(update.latestVersion);
  }, [update]);

  return { update: shouldShowUpdate(update, dismissed) ? update : null, dismiss };
}
