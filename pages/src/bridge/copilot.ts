// Live answers and screen questions. Their progress arrives as "copilot-answer" events.
import { invoke } from "./client";
import type { LiveAnswer } from "./types";

/** Asks for an answer: a typed or confirmed question, or null for the latest detected speech.
 *  `requestId` is the card being retried, so the events update that card. */
export const liveAnswer = (question: string | null, requestId: string | null = null) =>
  invoke<LiveAnswer>("live_answer", { question, requestId });

/** Photographs the screen and asks for an answer to the question on it. */
export const liveScreenAnswer = () => invoke<LiveAnswer>("live_screen_answer");
