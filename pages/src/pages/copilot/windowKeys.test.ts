import { describe, expect, it } from "vitest";
import { steppedFontScale, windowKeyAction, type KeyContext, type KeyPress } from "./windowKeys";

const press = (key: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key,
  code: /^[a-z]$/i.test(key) ? `Key${key.toUpperCase()}` : "",
  ctrl: false,
  shift: false,
  alt: false,
  ...mods,
});
const idle: KeyContext = { inField: false, panelOpen: false, hasPending: false, hasAnswer: false };
const ctrl = { ctrl: true };
const ctrlShift = { ctrl: true, shift: true };

describe("windowKeyAction", () => {
  it.each<[string, KeyPress, Partial<KeyContext>, string | null]>([
    // Enter and Escape act on a pending card only outside fields and panels.
    ["Enter approves a pending card", press("Enter"), { hasPending: true }, "approvePending"],
    ["Enter in the question field is the field's", press("Enter"), { hasPending: true, inField: true }, null],
    ["Enter with a panel open does nothing", press("Enter"), { hasPending: true, panelOpen: true }, null],
    ["Shift+Enter is not approval", press("Enter", { shift: true }), { hasPending: true }, null],
    ["Escape dismisses a pending card", press("Escape"), { hasPending: true }, "dismissPending"],
    ["Escape with a panel open closes it first", press("Escape"), { hasPending: true, panelOpen: true }, "escape"],
    ["Escape in a field leaves it", press("Escape"), { hasPending: true, inField: true }, "escape"],
    ["Ctrl+Enter answers now", press("Enter", ctrl), {}, "answerNow"],
    ["Ctrl+Enter in a field is the field's", press("Enter", ctrl), { inField: true }, null],
    ["Ctrl+Shift+H toggles the shield", press("H", ctrlShift), {}, "toggleShield"],
    ["Ctrl+Shift+S scans the screen", press("S", ctrlShift), {}, "askScreen"],
    ["Alt+S scans the screen where Alt changes the character", { ...press("ß", { alt: true }), code: "KeyS" }, {}, "askScreen"],
    ["Ctrl+Alt+S is not a scan", press("s", { ctrl: true, alt: true }), {}, null],
    ["Ctrl+Shift+M toggles the main window", press("M", ctrlShift), { inField: true }, "toggleMain"],
    ["Ctrl+Shift+C copies an answer", press("C", ctrlShift), { hasAnswer: true }, "copyAnswer"],
    ["Ctrl+Shift+C without an answer is left alone", press("C", ctrlShift), {}, null],
    ["Ctrl+R regenerates", press("r", ctrl), {}, "regenerate"],
    ["Ctrl+Shift+R is not regenerate", press("R", ctrlShift), {}, null],
    ["/ focuses the question", press("/"), {}, "focusQuestion"],
    ["/ in a field is typed", press("/"), { inField: true }, null],
    ["Ctrl+I opens instructions", press("i", ctrl), {}, "togglePanel"],
    ["Ctrl+, opens the overlay panel", press(",", ctrl), {}, "togglePanel"],
    ["Ctrl+T toggles the transcript", press("t", ctrl), {}, "toggleTranscript"],
    ["Ctrl+L clears the answers", press("l", ctrl), {}, "clearAnswers"],
    ["Ctrl+L in a field is the field's", press("l", ctrl), { inField: true }, null],
    ["a plain letter is nobody's", press("a"), {}, null],
  ])("%s", (_case, key, context, type) => {
    expect(windowKeyAction(key, { ...idle, ...context })?.type ?? null).toBe(type);
  });

  it.each<[KeyPress, object]>([
    [press("ArrowLeft", { alt: true }), { type: "scrollFeed", by: -160 }],
    [press("ArrowRight", { alt: true }), { type: "scrollFeed", by: 160 }],
    [press("=", ctrl), { type: "textSize", step: 0.05 }],
    [press("+", ctrlShift), { type: "textSize", step: 0.05 }],
    [press("-", ctrl), { type: "textSize", step: -0.05 }],
    [press(",", ctrl), { type: "togglePanel", panel: "overlay" }],
    [press("i", ctrl), { type: "togglePanel", panel: "instructions" }],
  ])("%j carries its amount or panel", (key, action) => {
    expect(windowKeyAction(key, idle)).toEqual(action);
  });
});

describe("steppedFontScale", () => {
  it.each([
    [1, 0.05, 1.05],
    [1.45, 0.05, 1.5],
    [1.5, 0.05, 1.5],
    [0.85, -0.05, 0.8],
    [0.8, -0.05, 0.8],
    [1.1, -0.05, 1.05],
  ])("%d %+d → %d", (current, step, next) => {
    expect(steppedFontScale(current, step)).toBe(next);
  });
});
