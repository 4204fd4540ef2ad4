// Live answers and screen questions. Their progress arrives as "copilot-answer" events.
import { invoke } from "./client";
import type { LiveAnswer } from "./types";

/** Asks for an answer: a typed or confirmed question, or null for the latest detected speech.
 *  `requestId` is the card being retried, so the events update that card. */
export const liveAnswer = (question: string | null, requestId: string | null = null) =>
  invoke<LiveAnswer>("live_answer", { question, requestId });

/** Photographs the screen and asks for an answer to the question on it. */
export const liveScreenAnswer = () => invoke<LiveAnswer>("live_screen_answer");

/** Hides the calling window only; a running session goes on. */
export const hideWindow = () => invoke<null>("hide_window");

/** Lets the user move the calling window with the mouse button that is held down. */
export const startWindowDrag = () => invoke<null>("start_window_drag");

/** False when the desktop can't show see-through windows (no compositing window manager): the
 *  overlay then paints itself opaque, since what shows through would be black, not the desktop. */
export const windowCanBeTransparent = () => window.__ORVANE__?.composited !== false;
