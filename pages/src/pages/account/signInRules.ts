// The rules of the sign-in form, apart from its markup.
import type { AccountEventStatus } from "../../bridge";

export type SignInTab = "signin" | "create";

export interface SignInFields {
  name: string;
  email: string;
  password: string;
  acceptTerms: boolean;
}

export const EMPTY_FIELDS: SignInFields = { name: "", email: "", password: "", acceptTerms: false };

/** Longest accepted input per field, in characters (Unicode scalar values). */
export const FIELD_LIMITS = { name: 100, email: 254, password: 200 } as const;

export const passwordPlaceholder = (tab: SignInTab) =>
  tab === "create" ? "Password (8+ characters, with a number)" : "Password";

export function canSubmit(tab: SignInTab, f: SignInFields): boolean {
  const base = f.email.trim() !== "" && f.password !== "";
  if (tab === "signin") return base;
  return base && f.name.trim() !== "" && f.acceptTerms;
}

/** The line a finished browser link leaves under the form; null when there is nothing to say. */
export function linkOutcomeMessage(status: AccountEventStatus): string | null {
  switch (status) {
    case "denied":
      return "Sign-in was denied on the website.";
    case "expired":
      return "The code expired. Try again.";
    case "failed":
      return "Signed in, but the sign-in could not be saved on this PC.";
    default:
      return null;
  }
}
