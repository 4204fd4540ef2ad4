// Whether the main window opens on the welcome screen: signed out, and not chosen to go on without.
import type { AccountStatus } from "../bridge";

export const SKIP_SIGN_IN_KEY = "orvane.skipSignIn";

export function skippedSignIn(): boolean {
  try {
    return localStorage.getItem(SKIP_SIGN_IN_KEY) === "1";
  } catch {
    return false;
  }
}

export function rememberSkipSignIn(): void {
  try {
    localStorage.setItem(SKIP_SIGN_IN_KEY, "1");
  } catch {
    // The choice then holds for this run only.
  }
}

/** A status that couldn't be read says nothing about the account, so it doesn't hold the shell back. */
export const showWelcome = (status: AccountStatus | null, skipped: boolean) =>
  status !== null && !status.signedIn && !skipped;
