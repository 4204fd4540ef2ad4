import { act, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";
import type { AudioDeviceList, Platform, Settings } from "../../bridge";
import { deferred, installTestTransport, type TestTransport } from "../../bridge/testTransport";
import { ErrorBanner } from "../../shell/ErrorBanner";
import { AppStoreProvider, createAppStore, type AppStore } from "../../stores/appStore";
import { platformStore } from "../../stores/platformStore";
import { defaultSettings } from "../../test/fixtures";
import { languageInput, limitScalars, scalarCount } from "./draft";
import SettingsPage from "./SettingsPage";

const LANGUAGE_MESSAGE = "Language must be a two-letter code such as en, or empty to detect it.";

const DEVICES: AudioDeviceList = {
  inputs: [
    { id: "pulse:virt_mic", name: "VirtualMic", isDefault: true },
    { id: "pulse:usb_mic", name: "USB Mic", isDefault: false },
  ],
  outputs: [{ id: "pulse:virt_spk", name: "VirtualSpeaker", isDefault: false }],
};

let bridge: TestTransport;
let store: AppStore;

async function renderPage(settings: Settings | null = defaultSettings(), platform: Platform = "linux") {
  platformStore.setState({ platform });
  store = createAppStore();
  store.setState({ settings });
  render(
    <AppStoreProvider value={store}>
      <ErrorBanner />
      <SettingsPage />
    </AppStoreProvider>,
  );
  // Let the device list arrive.
  await act(async () => {});
}

/** The backend as the settings page meets it: echoes a save unless it is told to refuse. */
function acceptSaves() {
  bridge.on("update_settings", (args) => {
    const record = args.settings as Settings;
    if (!/^([a-z]{2})?$/.test(record.transcription.language)) throw LANGUAGE_MESSAGE;
    return record;
  });
}

const saveButton = () => screen.getByRole("button", { name: /Save changes|Saving…/ });
const discardButton = () => screen.getByRole("button", { name: "Discard" });

beforeEach(() => {
  bridge = installTestTransport().on("list_audio_devices", () => DEVICES);
});

describe("rows and texts", () => {
  it("waits for the settings before showing the form", async () => {
    await renderPage(null);
    expect(screen.getByText("Loading settings…")).toBeTruthy();
    expect(screen.queryByText("AI Settings")).toBeNull();
  });

  it("lists the shortcut fields in their fixed order with the stored combinations", async () => {
    await renderPage();
    const section = screen.getByRole("heading", { name: "Keyboard shortcuts" }).closest("section")!;
    const labels = within(section)
      .getAllByText((_, el) => el?.tagName === "LABEL")
      .map((l) => l.textContent);
    expect(labels).toEqual([
      "Answer now",
      "Analyze screen question (Instant Vision)",
      "Show / hide Copilot panel",
      "Show / hide main Orvane window",
      "Auto-answer on / off",
      "Click-through on / off",
      "Pause / resume session",
      "End session",
    ]);
    expect((screen.getByLabelText("Answer now") as HTMLInputElement).value).toBe("Ctrl+Shift+Enter");
    expect((screen.getByLabelText("End session") as HTMLInputElement).value).toBe("Ctrl+Shift+E");
    expect(within(section).getAllByText("Works from any app. Example: Ctrl+Shift+V")).toHaveLength(8);
  });

  it.each([
    ["linux", "Match system", "System default", "the system default will be used"],
    ["windows", "Match Windows", "Windows default", "the Windows default will be used"],
  ] as const)("names the platform on %s", async (platform, match, systemDefault, fallback) => {
    await renderPage(
      { ...defaultSettings(), audio: { microphoneDeviceId: "pulse:gone", systemAudioDeviceId: null } },
      platform,
    );
    expect(screen.getByRole("option", { name: match })).toBeTruthy();
    expect(await screen.findByRole("option", { name: `${systemDefault} (VirtualMic)` })).toBeTruthy();
    expect(screen.getByRole("option", { name: systemDefault })).toBeTruthy();
    expect(screen.getByText(`This device isn't connected; ${fallback}.`)).toBeTruthy();
  });

  it("shows sliders as whole percentages", async () => {
    await renderPage({ ...defaultSettings(), copilot: { ...defaultSettings().copilot, opacity: 0.3, fontScale: 1.45 } });
    expect(screen.getByText("30%")).toBeTruthy();
    expect(screen.getByText("145%")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Opacity"), { target: { value: "0.96" } });
    expect(screen.getByText("96%")).toBeTruthy();
  });
});

describe("audio devices", () => {
  it("selects the stored device, or the disconnected entry when it is gone", async () => {
    await renderPage({
      ...defaultSettings(),
      audio: { microphoneDeviceId: "pulse:usb_mic", systemAudioDeviceId: "pulse:unplugged" },
    });
    const mic = screen.getByLabelText("Microphone") as HTMLSelectElement;
    const out = screen.getByLabelText("System audio") as HTMLSelectElement;
    await screen.findByRole("option", { name: "USB Mic" });
    expect(mic.value).toBe("pulse:usb_mic");
    expect(out.selectedOptions[0].textContent).toBe("Disconnected device");
    expect(screen.getAllByText(/This device isn't connected/)).toHaveLength(1);
  });

  it("stores null for the default entry", async () => {
    acceptSaves();
    await renderPage({ ...defaultSettings(), audio: { microphoneDeviceId: "pulse:usb_mic", systemAudioDeviceId: null } });
    await screen.findByRole("option", { name: "USB Mic" });
    await userEvent.selectOptions(screen.getByLabelText("Microphone"), "System default (VirtualMic)");
    await userEvent.click(saveButton());
    expect((bridge.callsOf("update_settings")[0].settings as Settings).audio.microphoneDeviceId).toBeNull();
  });

  it("shows the backend's message in the section when devices can't be listed", async () => {
    bridge.on("list_audio_devices", () => {
      throw "Could not list audio devices: Connection refused";
    });
    await renderPage();
    const section = screen.getByRole("heading", { name: "Audio" }).closest("section")!;
    expect((await within(section).findByRole("alert")).textContent).toBe(
      "Could not list audio devices: Connection refused",
    );
  });
});

describe("editing, saving and discarding", () => {
  it("lower-cases the language as it is typed and saves it lower-case", async () => {
    acceptSaves();
    await renderPage();
    const language = screen.getByLabelText("Language") as HTMLInputElement;
    await userEvent.clear(language);
    await userEvent.type(language, "EN");
    expect(language.value).toBe("en");
    // Back to the stored value: nothing to save.
    expect(saveButton()).toHaveProperty("disabled", true);
    await userEvent.clear(language);
    await userEvent.type(language, "Hi");
    expect(language.value).toBe("hi");
    await userEvent.click(saveButton());
    expect((bridge.callsOf("update_settings")[0].settings as Settings).transcription.language).toBe("hi");
  });

  it("saves the edited copy, shows Saving… then Saved until the next edit", async () => {
    const reply = deferred<Settings>();
    bridge.on("update_settings", () => reply.promise);
    await renderPage();
    expect(saveButton()).toHaveProperty("disabled", true);
    expect(discardButton()).toHaveProperty("disabled", true);

    await userEvent.selectOptions(screen.getByLabelText("Theme"), "Dark");
    await userEvent.click(screen.getByLabelText("Compact answers"));
    expect(saveButton()).toHaveProperty("disabled", false);
    await userEvent.click(saveButton());
    expect(saveButton().textContent).toBe("Saving…");
    expect(saveButton()).toHaveProperty("disabled", true);

    const sent = bridge.callsOf("update_settings")[0].settings as Settings;
    expect(sent).toEqual({ ...defaultSettings(), theme: "dark", copilot: { ...defaultSettings().copilot, compact: true } });
    await act(async () => reply.resolve(sent));

    expect(screen.getByText("Saved")).toBeTruthy();
    expect(saveButton().textContent).toBe("Save changes");
    expect(saveButton()).toHaveProperty("disabled", true);
    expect(store.getState().settings).toEqual(sent);

    await userEvent.type(screen.getByLabelText("Custom instructions"), "Be brief.");
    expect(screen.queryByText("Saved")).toBeNull();
    expect(saveButton()).toHaveProperty("disabled", false);
  });

  it("sends one save for two clicks that land before the page re-renders", async () => {
    const reply = deferred<Settings>();
    bridge.on("update_settings", () => reply.promise);
    await renderPage();
    await userEvent.click(screen.getByLabelText("Compact answers"));
    const save = saveButton();
    act(() => {
      save.click();
      save.click();
    });
    expect(bridge.callsOf("update_settings")).toHaveLength(1);
    await act(async () => reply.resolve(bridge.callsOf("update_settings")[0].settings as Settings));
    expect(screen.getByText("Saved")).toBeTruthy();
  });

  it("discards the edit back to the stored record", async () => {
    await renderPage();
    const url = screen.getByLabelText("Orvane API") as HTMLInputElement;
    await userEvent.type(url, "/x");
    await userEvent.click(screen.getByLabelText("Always on top"));
    await userEvent.click(discardButton());
    expect(url.value).toBe("https://www.orvanehq.online");
    expect((screen.getByLabelText("Always on top") as HTMLInputElement).checked).toBe(true);
    expect(saveButton()).toHaveProperty("disabled", true);
    expect(bridge.callsOf("update_settings")).toHaveLength(0);
  });

  it("keeps a refused edit and shows the backend's sentence in the error banner", async () => {
    acceptSaves();
    await renderPage();
    const language = screen.getByLabelText("Language") as HTMLInputElement;
    await userEvent.clear(language);
    await userEvent.type(language, "e");
    await userEvent.click(saveButton());
    expect((await screen.findByRole("alert")).textContent).toContain(LANGUAGE_MESSAGE);
    expect(language.value).toBe("e");
    expect(screen.queryByText("Saved")).toBeNull();
    expect(saveButton()).toHaveProperty("disabled", false);
    expect(store.getState().settings).toEqual(defaultSettings());

    // Fixing the field and saving again clears the banner.
    await userEvent.type(language, "s");
    await userEvent.click(saveButton());
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText("Saved")).toBeTruthy();
  });

  it("follows settings changed elsewhere unless an edit is in progress", async () => {
    await renderPage();
    act(() => store.getState().setSettings({ ...defaultSettings(), answerStyle: "star" }));
    expect((screen.getByLabelText("Answer style") as HTMLSelectElement).value).toBe("star");

    await userEvent.type(screen.getByLabelText("Custom instructions"), "Mine");
    act(() => store.getState().setSettings({ ...defaultSettings(), answerStyle: "detailed" }));
    expect((screen.getByLabelText("Answer style") as HTMLSelectElement).value).toBe("star");
    expect((screen.getByLabelText("Custom instructions") as HTMLTextAreaElement).value).toBe("Mine");
  });

  it("counts custom instructions in characters, not UTF-16 units, and stops at 1500", async () => {
    await renderPage();
    const text = screen.getByLabelText("Custom instructions");
    fireEvent.change(text, { target: { value: "😀".repeat(1499) + "ab" } });
    expect(screen.getByText("1500 / 1500")).toBeTruthy();
    expect((text as HTMLTextAreaElement).value).toBe("😀".repeat(1499) + "a");
  });
});

describe("field helpers", () => {
  it.each([
    ["EN", "en"],
    ["eS", "es"],
    ["", ""],
    ["FRA", "fr"],
  ])("language %j becomes %j", (typed, kept) => {
    expect(languageInput(typed)).toBe(kept);
  });

  it("counts and cuts by Unicode scalar values", () => {
    expect(scalarCount("é😀a")).toBe(3);
    expect(limitScalars("😀😀😀", 2)).toBe("😀😀");
    expect(limitScalars("abc", 5)).toBe("abc");
  });
});
