// The one way pages save a change to the settings from a single control (copilot preferences, answer
// style, theme): the change shows at once and is saved behind.
import { settingsApi } from "../bridge";
import type { CopilotSettings, Settings } from "../bridge";
import { messageOf } from "../components/messageOf";
import type { AppStore } from "./appStore";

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
// on each other. A reply only replaces what is shown when nothing newer was shown meanwhile, and
// announcements wait while saves are in flight (`savingSettings`); a save that fails puts back what
// was there before and shows why.
async function saveShown(app: AppStore, next: Settings): Promise<boolean> {
  const before = app.getState().settings;
  app.getState().setSettings(next);
  app.getState().clearError();
  try {
    const saved = await app.getState().savingSettings(() => settingsApi.updateSettings(next));
    if (app.getState().settings === next) app.getState().setSettings(saved);
    return true;
  } catch (error) {
    if (before && app.getState().settings === next) app.getState().setSettings(before);
    app.setState({ error: messageOf(error) });
    return false;
  }
}
