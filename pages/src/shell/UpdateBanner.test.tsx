import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installTestTransport, type TestTransport } from "../bridge/testTransport";
import { DISMISSED_KEY, UPDATE_CHECK_EVERY_MS } from "./updateCheck";
import { UpdateBanner } from "./UpdateBanner";

let bridge: TestTransport;
let latest: string | null;

const update = () => (latest ? { currentVersion: "0.4.3", latestVersion: latest } : null);
const banner = () => screen.queryByRole("region", { name: "Update available" });

/** Lets the command promises and the renders they cause finish. */
const settle = () => act(async () => {});

async function mountBanner() {
  const view = render(<UpdateBanner />);
  await settle();
  return view;
}

beforeEach(() => {
  latest = "0.5.0";
  bridge = installTestTransport()
    .on("check_for_update", update)
    .on("open_download_page", () => {
      throw "Could not open the browser: no handler";
    });
});

describe("update banner", () => {
  it("announces the newer version and opens the download page, ignoring an opener failure", async () => {
    await mountBanner();
    expect(banner()!.textContent).toContain("Orvane 0.5.0 is available.");
    expect(banner()!.textContent).toContain("You have 0.4.3.");
    await act(async () => screen.getByRole("button", { name: "Download update" }).click());
    expect(bridge.callsOf("open_download_page")).toHaveLength(1);
    expect(banner()).not.toBeNull();
  });

  it.each([
    ["no newer version", () => null],
    [
      "a failed check",
      () => {
        throw "Unknown command: check_for_update";
      },
    ],
  ])("stays hidden after %s", async (_case, reply) => {
    bridge.on("check_for_update", reply);
    await mountBanner();
    expect(banner()).toBeNull();
  });

  it("stays dismissed for that version across starts and comes back for a newer one", async () => {
    const first = await mountBanner();
    await act(async () => screen.getByRole("button", { name: "Dismiss update notice" }).click());
    expect(banner()).toBeNull();
    expect(localStorage.getItem(DISMISSED_KEY)).toBe("0.5.0");
    first.unmount();

    const second = await mountBanner();
    expect(banner()).toBeNull();
    second.unmount();

    latest = "0.5.1";
    await mountBanner();
    expect(banner()!.textContent).toContain("Orvane 0.5.1 is available.");
  });
});

describe("update re-check", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("checks on first show and then every 6 hours, showing what the latest check found", async () => {
    latest = null;
    const { unmount } = await mountBanner();
    expect(bridge.callsOf("check_for_update")).toHaveLength(1);
    expect(banner()).toBeNull();

    latest = "0.4.4";
    await act(async () => vi.advanceTimersByTime(UPDATE_CHECK_EVERY_MS - 1));
    expect(bridge.callsOf("check_for_update")).toHaveLength(1);
    await act(async () => vi.advanceTimersByTime(1));
    expect(bridge.callsOf("check_for_update")).toHaveLength(2);
    expect(banner()!.textContent).toContain("Orvane 0.4.4 is available.");

    await act(async () => vi.advanceTimersByTime(2 * UPDATE_CHECK_EVERY_MS));
    expect(bridge.callsOf("check_for_update")).toHaveLength(4);

    unmount();
    await act(async () => vi.advanceTimersByTime(UPDATE_CHECK_EVERY_MS));
    expect(bridge.callsOf("check_for_update")).toHaveLength(4);
  });
});
