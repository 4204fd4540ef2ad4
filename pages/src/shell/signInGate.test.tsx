import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { AccountStatus } from "../bridge";
import { deferred, installTestTransport, type TestTransport } from "../bridge/testTransport";
import { AppStoreProvider, createAppStore } from "../stores/appStore";
import { defaultSettings, snapshot } from "../test/fixtures";
import MainWindow, { ACCOUNT_WAIT_MS } from "./MainShell";
import { SKIP_SIGN_IN_KEY } from "./signInGate";

let bridge: TestTransport;
let account: AccountStatus;

const SIGNED_IN: AccountStatus = {
  signedIn: true,
  user: { name: "Ada Lovelace", email: "ada@example.com" },
  device: { name: "Orvane on lab-pc" },
};

function renderWindow() {
  const store = createAppStore();
  store.setState({ settings: defaultSettings(), session: snapshot("idle") });
  render(
    <AppStoreProvider value={store}>
      <MainWindow />
    </AppStoreProvider>,
  );
  return store;
}

const welcome = () => screen.queryByRole("heading", { name: "Walk into every interview prepared." });
const shell = () => screen.queryByRole("navigation", { name: "Main navigation" });

beforeEach(() => {
  account = { signedIn: false };
  bridge = installTestTransport()
    .on("account_status", () => account)
    .on("account_register", () => null)
    .on("check_for_update", () => null)
    .on("get_screen_shield", () => false)
    .on("is_main_maximized", () => false)
    .on("list_audio_devices", () => ({ inputs: [], outputs: [] }));
});

describe("sign-in gate", () => {
  it("welcomes a signed-out first run with the create-account form", async () => {
    renderWindow();
    expect(await screen.findByRole("heading", { name: "Walk into every interview prepared." })).toBeTruthy();
    expect(shell()).toBeNull();
    for (const point of [
      "Live copilot: hears the interviewer and suggests answers in real time",
      "Answers come from your own resume, notes and the job description",
      "Practice with realistic questions and get scored feedback",
      "Your resume, notes and transcripts stay on this PC",
    ])
      expect(screen.getByText(point)).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Get started" })).toBeTruthy();
    expect(screen.getByRole("tab", { name: "Create account" }).getAttribute("aria-selected")).toBe("true");
  });

  it("goes on without an account and remembers the choice", async () => {
    renderWindow();
    await userEvent.click(
      await screen.findByRole("button", { name: "Continue without an account (on-device features only)" }),
    );
    expect(localStorage.getItem(SKIP_SIGN_IN_KEY)).toBe("1");
    expect(shell()).not.toBeNull();
  });

  it.each([
    ["signed in", SIGNED_IN, false],
    ["signed out but skipped before", { signedIn: false } as AccountStatus, true],
  ])("opens the shell directly when %s", async (_case, status, skipped) => {
    account = status;
    if (skipped) localStorage.setItem(SKIP_SIGN_IN_KEY, "1");
    renderWindow();
    expect(await screen.findByRole("navigation", { name: "Main navigation" })).toBeTruthy();
    expect(welcome()).toBeNull();
  });

  it("opens the shell when the account can't be read", async () => {
    bridge.on("account_status", () => {
      throw "Could not reach the Orvane service. Check your connection and try again.";
    });
    renderWindow();
    expect(await screen.findByRole("navigation", { name: "Main navigation" })).toBeTruthy();
  });

  it("doesn't hold the window on a slow account read, and still welcomes a signed-out answer", async () => {
    const reply = deferred<AccountStatus>();
    bridge.on("account_status", () => reply.promise);
    vi.useFakeTimers();
    try {
      renderWindow();
      expect(screen.getByText("Loading Orvane…")).toBeTruthy();
      await act(async () => vi.advanceTimersByTime(ACCOUNT_WAIT_MS));
      expect(shell()).not.toBeNull();
      await act(async () => reply.resolve({ signedIn: false }));
      expect(welcome()).not.toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it("re-reads the account on every account-changed: signing up lands in the shell, signing out returns", async () => {
    renderWindow();
    await screen.findByRole("heading", { name: "Walk into every interview prepared." });
    account = SIGNED_IN;
    await act(async () => bridge.emit("account-changed", { status: "signedIn" }));
    expect(shell()).not.toBeNull();
    account = { signedIn: false };
    await act(async () => bridge.emit("account-changed", { status: "signedOut" }));
    expect(welcome()).not.toBeNull();
    expect(bridge.callsOf("account_status")).toHaveLength(3);
  });
});

describe("account page", () => {
  async function openAccountPage(status: AccountStatus) {
    account = status;
    const store = renderWindow();
    await screen.findByRole("navigation", { name: "Main navigation" });
    await userEvent.click(screen.getByRole("button", { name: "Account & Profile" }));
    await screen.findByRole("heading", { name: "Account" });
    return store;
  }

  it.each([
    ["name and device", SIGNED_IN, "Ada Lovelace", "ada@example.com · Orvane on lab-pc"],
    ["no name", { signedIn: true, user: { email: "ada@example.com" } } as AccountStatus, "ada@example.com", "ada@example.com"],
  ])("shows the signed-in account with %s", async (_case, status, name, line) => {
    await openAccountPage(status);
    expect(await screen.findByText(name, { selector: ".account-name" })).toBeTruthy();
    expect(screen.getByText(line, { selector: ".muted" })).toBeTruthy();
  });

  it("signs out only after confirming, shows a failure in amber and re-reads the status", async () => {
    const answers = [false, true];
    const confirm = vi.spyOn(window, "confirm").mockImplementation(() => answers.shift()!);
    bridge.on("account_sign_out", () => {
      throw "Could not remove the saved sign-in: locked";
    });
    await openAccountPage(SIGNED_IN);
    const reads = bridge.callsOf("account_status").length;
    await userEvent.click(await screen.findByRole("button", { name: "Sign out" }));
    expect(bridge.callsOf("account_sign_out")).toHaveLength(0);
    await userEvent.click(screen.getByRole("button", { name: "Sign out" }));
    expect(confirm).toHaveBeenLastCalledWith("Sign this PC out of your Orvane account?");
    expect(bridge.callsOf("account_sign_out")).toHaveLength(1);
    expect(screen.getByText("Could not remove the saved sign-in: locked").className).toBe("warning-text");
    expect(bridge.callsOf("account_status").length).toBe(reads + 1);
    confirm.mockRestore();
  });

  it("sends no second sign-out while one runs", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(true);
    const reply = deferred<null>();
    bridge.on("account_sign_out", () => reply.promise);
    await openAccountPage(SIGNED_IN);
    const button = await screen.findByRole("button", { name: "Sign out" });
    await userEvent.click(button);
    await userEvent.click(button);
    expect(confirm).toHaveBeenCalledTimes(1);
    expect(bridge.callsOf("account_sign_out")).toHaveLength(1);
    await act(async () => reply.resolve(null));
    confirm.mockRestore();
  });

  it("offers the sign-in form when signed out", async () => {
    localStorage.setItem(SKIP_SIGN_IN_KEY, "1");
    await openAccountPage({ signedIn: false });
    expect(await screen.findByRole("button", { name: "Continue with Google" })).toBeTruthy();
    expect(screen.getByRole("tab", { name: "Sign in" }).getAttribute("aria-selected")).toBe("true");
  });

  it("shows a failed status read with Try again", async () => {
    await openAccountPage(SIGNED_IN);
    bridge.on("account_status", () => {
      throw "Could not reach the Orvane service.";
    });
    await act(async () => bridge.emit("account-changed", { status: "signedIn" }));
    expect(screen.getByText(/Could not reach the Orvane service\./)).toBeTruthy();
    bridge.on("account_status", () => SIGNED_IN);
    await userEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(await screen.findByRole("button", { name: "Sign out" })).toBeTruthy();
  });
});
