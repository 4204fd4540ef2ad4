// The copilot window's own keys, decided apart from the page so the rule order can be checked
// without a browser. The first rule that matches wins.

export interface KeyPress {
  key: string;
  /** Physical key ("KeyS"), so Alt+S still counts where Alt changes the character. */
  code: string;
  /** Ctrl, or the platform's command key. */
  ctrl: boolean;
  shift: boolean;
  alt: boolean;
}

export interface KeyContext {
  /** Focus is in a text field, text area or select. */
  inField: boolean;
  panelOpen: boolean;
  hasPending: boolean;
  hasAnswer: boolean;
}

export type Panel = "instructions" | "overlay" | "keys";

export type WindowKeyAction =
  | { type: "approvePending" }
  | { type: "dismissPending" }
  | { type: "escape" }
  | { type: "answerNow" }
  | { type: "toggleShield" }
  | { type: "askScreen" }
  | { type: "toggleMain" }
  | { type: "copyAnswer" }
  | { type: "regenerate" }
  | { type: "scrollFeed"; by: number }
  | { type: "focusQuestion" }
  | { type: "togglePanel"; panel: Panel }
  | { type: "textSize"; step: number }
  | { type: "toggleTranscript" }
  | { type: "clearAnswers" };

export const FEED_SCROLL_PX = 160;
export const TEXT_SIZE_STEP = 0.05;

const letter = (k: KeyPress, l: string) => k.key.toLowerCase() === l || k.code === `Key${l.toUpperCase()}`;

export function windowKeyAction(k: KeyPress, c: KeyContext): WindowKeyAction | null {
  const plain = !k.ctrl && !k.shift && !k.alt;
  if (k.key === "Enter" && plain && !c.inField && !c.panelOpen && c.hasPending) return { type: "approvePending" };
  if (k.key === "Escape") {
    return !c.inField && !c.panelOpen && c.hasPending ? { type: "dismissPending" } : { type: "escape" };
  }
  if (k.ctrl && k.key === "Enter" && !c.inField) return { type: "answerNow" };
  if (k.ctrl && k.shift && letter(k, "h")) return { type: "toggleShield" };
  if ((k.ctrl && k.shift && letter(k, "s")) || (k.alt && !k.ctrl && letter(k, "s"))) return { type: "askScreen" };
  if (k.ctrl && k.shift && letter(k, "m")) return { type: "toggleMain" };
  if (k.ctrl && k.shift && letter(k, "c") && c.hasAnswer) return { type: "copyAnswer" };
  if (k.ctrl && !k.shift && letter(k, "r")) return { type: "regenerate" };
  if (k.alt && k.key === "ArrowLeft") return { type: "scrollFeed", by: -FEED_SCROLL_PX };
  if (k.alt && k.key === "ArrowRight") return { type: "scrollFeed", by: FEED_SCROLL_PX };
  if (k.key === "/" && !c.inField) return { type: "focusQuestion" };
  if (k.ctrl && letter(k, "i")) return { type: "togglePanel", panel: "instructions" };
  if (k.ctrl && k.key === ",") return { type: "togglePanel", panel: "overlay" };
  if (k.ctrl && (k.key === "=" || k.key === "+")) return { type: "textSize", step: TEXT_SIZE_STEP };
  if (k.ctrl && k.key === "-") return { type: "textSize", step: -TEXT_SIZE_STEP };
  if (k.ctrl && letter(k, "t")) return { type: "toggleTranscript" };
  if (k.ctrl && letter(k, "l") && !c.inField) return { type: "clearAnswers" };
  return null;
}

export const MIN_FONT_SCALE = 0.8;
export const MAX_FONT_SCALE = 1.5;

/** The text size one step up or down, to two decimals and within 80–150 %. */
export function steppedFontScale(current: number, step: number): number {
  const next = Math.round((current + step) * 100) / 100;
  return Math.min(MAX_FONT_SCALE, Math.max(MIN_FONT_SCALE, next));
}

const TEXT_INPUT_TYPES = new Set(["text", "search", "email", "password", "url", "tel", "number", ""]);

/** Whether the element takes typed text, so plain keys belong to it. */
export function isTextField(element: Element | null): boolean {
  if (!element) return false;
  const tag = element.tagName;
  if (tag === "TEXTAREA" || tag === "SELECT") return true;
  return tag === "INPUT" && TEXT_INPUT_TYPES.has((element as HTMLInputElement).type);
}
