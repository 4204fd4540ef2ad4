import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";
import type { ScreenShieldStatus } from "../bridge";
import { installTestTransport, type TestTransport } from "../bridge/testTransport";
import { AppStoreProvider, createAppStore } from "../stores/appStore";
import { TitleBar } from "./TitleBar";

const UNAVAILABLE =
  "This desktop can't hide windows from screen capture, so Orvane stays visible in screen shares. " +
  "Share a single window instead of the entire screen.";
const PARTIAL = "Windows applied only the older protection mode: Orvane may appear as a black box in screen shares.";
const PROTECTED = "Hidden from screen shares and recordings that use Windows capture.";
const DISABLED = "Screen Shield is off: Orvane is visible in screen shares and recordings.";

const status = (state: ScreenShieldStatus["state"], detail: string): ScreenShieldStatus => ({
  state,
  detail,
  windowsBuild: null,
});

let bridge: TestTransport;

beforeEach(() => {
  bridge = installTestTransport().on("is_main_maximized", () => false);
});

async function renderTitleBar() {
  render(
    <AppStoreProvider value={createAppStore()}>
      <TitleBar />
    </AppStoreProvider>,
  );
  await act(async () => {});
  return screen.getByRole("button", { name: /^Screen Shield/ });
}

/** Tooltip, accessible description, visible label and colour of the shield button. */
function shown(button: HTMLElement) {
  const described = document.getElementById(button.getAttribute("aria-describedby") ?? "");
  return {
    label: button.querySelector("span")?.textContent,
    tooltip: button.getAttribute("title"),
    description: described?.textContent,
    warning: button.classList.contains("warning"),
  };
}

describe("screen shield button", () => {
  it.each([
    [
      "protected",
      true,
      status("protected", PROTECTED),
      "Screen Shield ON",
      "Screen Shield ON (Protected from screen capture)",
      false,
    ],
    ["partly applied", true, status("partial", PARTIAL), "Screen Shield partly on", PARTIAL, true],
    ["unavailable on this desktop", true, status("unavailable", UNAVAILABLE), "Screen Shield unavailable", UNAVAILABLE, true],
    ["switched off", false, status("disabled", DISABLED), "Screen Shield OFF", "Screen Shield OFF (Visible in screen share)", false],
    // Switched on but the outcome unknown: never claimed as protection.
    ["on without a recorded outcome", true, null, "Screen Shield unavailable", expect.stringContaining("could not confirm"), true],
  ])("%s", async (_case, on, recorded, label, detail, warning) => {
    bridge.on("get_screen_shield", () => on).on("get_screen_shield_status", () => recorded);
    const button = await renderTitleBar();
    expect(shown(button)).toEqual({ label, tooltip: detail, description: detail, warning });
  });

  it("shows what switching on achieved on a desktop without capture protection", async () => {
    let on = false;
    bridge
      .on("get_screen_shield", () => on)
      .on("toggle_screen_shield", () => (on = !on))
      .on("get_screen_shield_status", () => (on ? status("unavailable", UNAVAILABLE) : status("disabled", DISABLED)));
    const button = await renderTitleBar();
    expect(shown(button).label).toBe("Screen Shield OFF");

    await userEvent.click(button);
    expect(shown(button)).toEqual({
      label: "Screen Shield unavailable",
      tooltip: UNAVAILABLE,
      description: UNAVAILABLE,
      warning: true,
    });
    await userEvent.click(button);
    expect(shown(button).label).toBe("Screen Shield OFF");
  });

  it("treats an unreadable outcome as unconfirmed", async () => {
    bridge.on("get_screen_shield", () => true).on("get_screen_shield_status", () => {
      throw "Window 'main' was not found";
    });
    const button = await renderTitleBar();
    expect(shown(button)).toMatchObject({ label: "Screen Shield unavailable", warning: true });
  });
});

describe("window buttons", () => {
  const failing = () => {
    throw "Window 'main' was not found";
  };

  it("use the window shell when the window command fails, inverting the shown maximise state", async () => {
    bridge
      .on("get_screen_shield", () => false)
      .on("get_screen_shield_status", () => null)
      .on("minimize_main", failing)
      .on("toggle_maximize_main", failing)
      .on("close_main", failing)
      .on("shell:minimize", () => null)
      .on("shell:toggle_maximize", () => true)
      .on("shell:close", () => null);
    await renderTitleBar();
    await userEvent.click(screen.getByRole("button", { name: "Minimize window" }));
    await userEvent.click(screen.getByRole("button", { name: "Maximize window" }));
    expect((await screen.findByRole("button", { name: "Restore window" })).getAttribute("title")).toBe("Restore");
    await userEvent.click(screen.getByRole("button", { name: "Close application" }));
    const clicks = bridge.calls.map((c) => c.cmd).filter((c) => !c.startsWith("get_") && !c.startsWith("is_"));
    expect(clicks).toEqual(["minimize_main", "shell:minimize", "toggle_maximize_main", "shell:toggle_maximize", "close_main", "shell:close"]);
  });

  it("show the commands' own results and leave the shell alone when they succeed", async () => {
    bridge
      .on("get_screen_shield", () => false)
      .on("get_screen_shield_status", () => null)
      .on("toggle_maximize_main", () => true)
      .on("minimize_main", () => null);
    await renderTitleBar();
    await userEvent.click(screen.getByRole("button", { name: "Maximize window" }));
    await userEvent.click(screen.getByRole("button", { name: "Minimize window" }));
    await screen.findByRole("button", { name: "Restore window" });
    expect(bridge.calls.some((c) => c.cmd.startsWith("shell:"))).toBe(false);
  });
});
