import type { LiveAnswer, SessionSummary } from "../../bridge";
import { durationText } from "../../components/duration";

const startFormat = new Intl.DateTimeFormat(undefined, { dateStyle: "medium", timeStyle: "short" });

export const sessionStartText = (s: SessionSummary) => startFormat.format(new Date(s.startedAtMs));

/** "Live · 01:05 · 12 lines", with the status added while the session hasn't ended. */
export function sessionLineText(s: SessionSummary): string {
  const parts = [s.mode === "practice" ? "Practice" : "Live", durationText(s.activeMs), `${s.segmentCount} lines`];
  if (s.status !== "ended") parts.push(s.status);
  return parts.join(" · ");
}

/** The question an answer card was for: the service's own wording when it gave one. */
export const answerQuestion = (a: LiveAnswer) => a.answer?.question || a.question;
export const answerText = (a: LiveAnswer) => (typeof a.answer?.answer === "string" ? a.answer.answer : "");
