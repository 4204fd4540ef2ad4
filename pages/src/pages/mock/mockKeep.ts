// What the mock interview page keeps while the window lives, so that leaving the page and coming
// back resumes the open interview with its form, hint and voice setting; only unsent text and the
// pause are dropped. Main thread only.
import type { Conversation, MockForm } from "./mockRules";

export interface KeptMockPage {
  openId: string | null;
  conversation: Conversation | null;
  hint: string;
  voice: boolean;
  form: MockForm | null;
  /** Whether the user changed the form; an untouched one still takes the first saved job. */
  formTouched: boolean;
}

const initial = (): KeptMockPage => ({ openId: null, conversation: null, hint: "", voice: true, form: null, formTouched: false });

let kept = initial();

export const keptMockPage = (): KeptMockPage => kept;

export function keepMockPage(next: KeptMockPage): void {
  kept = next;
}

/** Starts afresh, as a newly opened window does. */
export function forgetMockPage(): void {
  kept = initial();
}
