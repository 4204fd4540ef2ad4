// Small actions the copilot header, panels and window keys share.
import { copilotApi, settingsApi, windowsApi } from "../../bridge";
import type { CopilotSettings, Settings } from "../../bridge";
import type { AnswerCard } from "../../copilot/answers";
import { answerText } from "../../copilot/answers";
import type { AppStore } from "../../stores/appStore";

/** Saves the settings with some copilot preferences changed; false when the save failed. */
export function saveCopilot(app: AppStore, patch: Partial<CopilotSettings>): Promise<boolean> {
  const { settings } = app.getState();
  if (!settings) return Promise.resolve(false);
  return saveShown(app, { ...settings, copilot: { ...settings.copilot, ...patch } });
}

export function saveSettingsPatch(app: AppStore, patch: Partial<Settings>): Promise<boolean> {
  const { settings } = app.getState();
  if (!settings) return Promise.resolve(false);
  return saveShown(app, { ...settings, ...patch });
}

// The change shows at once, so a switch follows the click and quick repeats (text size keys) build
// on each other. A reply only replaces what is shown when nothing newer was shown meanwhile; a save
// that fails puts back what was there before and shows why.
async function saveShown(app: AppStore, next: Settings): Promise<boolean> {
  const before = app.getState().settings;
  app.getState().setSettings(next);
  app.getState().clearError();
  try {
    const saved = await settingsApi.updateSettings(next);
    if (app.getState().settings === next) app.getState().setSettings(saved);
    return true;
  } catch (error) {
    if (before && app.getState().settings === next) app.getState().setSettings(before);
    app.setState({ error: (error as Error).message });
    return false;
  }
}

/** Shows or hides the main window; returns whether it is visible afterwards. */
export async function toggleMainWindow(): Promise<boolean> {
  try {
    return await windowsApi.toggleMain();
  } catch {
    await windowsApi.showMain().catch(() => {});
    return true;
  }
}

export const hideThisWindow = () => copilotApi.hideWindow().catch(() => {});

/** Ends the session and hides the copilot; if the backend refuses, the window is at least hidden. */
export const closeCopilot = () => windowsApi.closeCopilot().catch(hideThisWindow);

/** The newest card that has an answer, by creation time. */
export function newestAnswered(cards: AnswerCard[]): AnswerCard | null {
  let newest: AnswerCard | null = null;
  for (const c of cards) {
    if (c.answer && answerText(c) !== "" && (newest === null || c.createdAt >= newest.createdAt)) newest = c;
  }
  return newest;
}

export async function copyText(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // Pages served without clipboard permission still copy through a selection.
    const area = document.createElement("textarea");
    area.value = text;
    area.setAttribute("readonly", "");
    area.style.position = "fixed";
    area.style.opacity = "0";
    document.body.appendChild(area);
    area.select();
    document.execCommand("copy");
    area.remove();
  }
}
