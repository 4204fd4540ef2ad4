import { beforeEach, describe, expect, it } from "vitest";
import type { Settings } from "../bridge";
import { deferred, installTestTransport, type TestTransport } from "../bridge/testTransport";
import { defaultSettings } from "../test/fixtures";
import { createAppStore } from "./appStore";
import { saveCopilot, saveSettingsPatch } from "./settingsSave";

let bridge: TestTransport;

beforeEach(() => {
  bridge = installTestTransport();
});

describe("a change saved while an earlier save is in flight", () => {
  it("is not undone by the earlier save's announcement, and the next save keeps both changes", async () => {
    const replies = [deferred<Settings>(), deferred<Settings>()];
    let call = 0;
    bridge.on("update_settings", () => replies[call++].promise);
    const app = createAppStore();
    app.setState({ settings: defaultSettings() });

    const first = saveCopilot(app, { autoAnswerEnabled: true });
    const afterFirst = app.getState().settings!;
    const second = saveSettingsPatch(app, { answerStyle: "star" });
    const afterSecond = app.getState().settings!;

    // The backend announces the first save (answer style still "concise") after the second showed.
    app.getState().settingsAnnounced(afterFirst);
    expect(app.getState().settings).toMatchObject({ answerStyle: "star", copilot: { autoAnswerEnabled: true } });

    replies[0].resolve(afterFirst);
    await first;
    expect(app.getState().settings!.answerStyle).toBe("star");
    replies[1].resolve(afterSecond);
    await second;
    expect(app.getState().settings).toEqual(afterSecond);
  });

  it("lets announcements through again once no save is in flight, also after a failed save", async () => {
    bridge.on("update_settings", () => {
      throw "Settings could not be saved: disk full";
    });
    const app = createAppStore();
    app.setState({ settings: defaultSettings() });
    await expect(saveCopilot(app, { compact: true })).resolves.toBe(false);
    expect(app.getState().settings).toEqual(defaultSettings());

    const fromOtherWindow = { ...defaultSettings(), theme: "dark" as const };
    app.getState().settingsAnnounced(fromOtherWindow);
    expect(app.getState().settings).toEqual(fromOtherWindow);
  });
});
