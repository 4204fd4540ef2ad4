import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, installTestTransport, type TestTransport } from "../../bridge/testTransport";
import { AppStoreProvider, createAppStore } from "../../stores/appStore";
import { defaultSettings } from "../../test/fixtures";
import { SignInForm } from "./SignInForm";
import { canSubmit, linkOutcomeMessage, type SignInFields, type SignInTab } from "./signInRules";

let bridge: TestTransport;

const LINK = { userCode: "ORV-0007", verificationUrl: "https://www.orvanehq.online/device?code=ORV-0007", expiresIn: 600 };

function renderForm(tab: SignInTab = "signin", apiBaseUrl = "https://www.orvanehq.online") {
  const store = createAppStore();
  store.setState({ settings: { ...defaultSettings(), apiBaseUrl } });
  return render(
    <AppStoreProvider value={store}>
      <SignInForm initialTab={tab} />
    </AppStoreProvider>,
  );
}

const field = (name: string) => screen.getByRole("textbox", { name }) as HTMLInputElement;
const password = () => screen.getByLabelText("Password") as HTMLInputElement;
const submitButton = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;

beforeEach(() => {
  bridge = installTestTransport()
    .on("account_login", () => null)
    .on("account_register", () => null)
    .on("account_start_link", () => LINK)
    .on("account_cancel_link", () => null);
});

describe("submit enabling", () => {
  const filled: SignInFields = { name: "Ada", email: "ada@example.com", password: "secret123", acceptTerms: true };
  it.each([
    ["sign in with email and password", "signin", {}, true],
    ["sign in ignores name and terms", "signin", { name: "", acceptTerms: false }, true],
    ["sign in with a blank email", "signin", { email: "   " }, false],
    ["sign in without a password", "signin", { password: "" }, false],
    ["a password of spaces still counts", "signin", { password: "   " }, true],
    ["create with everything", "create", {}, true],
    ["create with a blank name", "create", { name: " \t" }, false],
    ["create without the terms", "create", { acceptTerms: false }, false],
    ["create with a blank email", "create", { email: " " }, false],
  ] as const)("%s → %s", (_case, tab, change, enabled) => {
    expect(canSubmit(tab, { ...filled, ...change })).toBe(enabled);
  });

  it("follows the fields in the rendered form", async () => {
    renderForm("create");
    const button = submitButton("Create account");
    expect(button.disabled).toBe(true);
    await userEvent.type(field("Name"), "Ada");
    await userEvent.type(field("Email"), "ada@example.com");
    await userEvent.type(password(), "secret123");
    expect(button.disabled).toBe(true);
    await userEvent.click(screen.getByRole("checkbox"));
    expect(button.disabled).toBe(false);
    await userEvent.click(screen.getByRole("tab", { name: "Sign in" }));
    expect(screen.queryByRole("textbox", { name: "Name" })).toBeNull();
    expect(submitButton("Sign in").disabled).toBe(false);
  });
});

describe("fields", () => {
  it.each([
    ["Name", 100],
    ["Email", 254],
    ["Password", 200],
  ])("%s stops at %i characters, counting an emoji as one", (name, limit) => {
    renderForm("create");
    const input = name === "Password" ? password() : field(name);
    fireEvent.change(input, { target: { value: "😀".repeat(limit + 5) } });
    expect([...input.value].length).toBe(limit);
  });

  it("changes the password hint with the tab and links the terms on the service's site", async () => {
    renderForm("create", "http://127.0.0.1:8787/");
    expect(password().placeholder).toBe("Password (8+ characters, with a number)");
    expect(screen.getByRole("link", { name: "Terms" }).getAttribute("href")).toBe("http://127.0.0.1:8787/terms");
    expect(screen.getByRole("link", { name: "Privacy Policy" }).getAttribute("href")).toBe(
      "http://127.0.0.1:8787/privacy",
    );
    expect(screen.getByRole("checkbox").closest("label")!.textContent).toBe("I agree to the Terms and Privacy Policy.");
    await userEvent.click(screen.getByRole("tab", { name: "Sign in" }));
    expect(password().placeholder).toBe("Password");
  });
});

describe("e-mail sign-in and account creation", () => {
  it("creates an account with the trimmed name and email and the password as typed", async () => {
    renderForm("create");
    await userEvent.type(field("Name"), "  Ada Lovelace ");
    await userEvent.type(field("Email"), " ada@example.com ");
    await userEvent.type(password(), " secret123 ");
    await userEvent.click(screen.getByRole("checkbox"));
    await userEvent.click(submitButton("Create account"));
    expect(bridge.callsOf("account_register")).toEqual([
      { name: "Ada Lovelace", email: "ada@example.com", password: " secret123 ", acceptTerms: true },
    ]);
  });

  it.each([
    ["signin", "account_login", "Wrong email or password."],
    ["create", "account_register", "An account with this email already exists."],
  ] as const)("%s shows the backend's sentence under the form", async (tab, cmd, sentence) => {
    bridge.on(cmd, () => {
      throw sentence;
    });
    renderForm(tab);
    if (tab === "create") {
      await userEvent.type(field("Name"), "Ada");
      await userEvent.click(screen.getByRole("checkbox"));
    }
    await userEvent.type(field("Email"), "ada@example.com");
    await userEvent.type(password(), "secret123");
    await userEvent.click(submitButton(tab === "create" ? "Create account" : "Sign in"));
    expect((await screen.findByRole("alert")).textContent).toBe(sentence);
    expect(bridge.callsOf(cmd)).toHaveLength(1);
  });
});

describe("one request at a time", () => {
  it.each([
    ["Continue with Google", "account_start_link"],
    ["Sign in", "account_login"],
  ])("two clicks on %s before the form re-renders send one %s", async (button, command) => {
    const reply = deferred<unknown>();
    bridge.on(command, () => reply.promise);
    renderForm();
    await userEvent.type(field("Email"), "ada@example.com");
    await userEvent.type(password(), "secret123");
    const target = submitButton(button);
    act(() => {
      target.click();
      target.click();
    });
    expect(bridge.callsOf(command)).toHaveLength(1);
    expect(target.disabled).toBe(true);
    await act(async () => reply.resolve(command === "account_start_link" ? LINK : null));
  });
});

describe("browser link", () => {
  async function startLink() {
    renderForm();
    await userEvent.click(screen.getByRole("button", { name: "Continue with Google" }));
    await screen.findByText("ORV-0007");
  }

  it("shows the code, reopens the page and cancels back to the form", async () => {
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    await startLink();
    expect(
      screen.getByText(
        "Finish signing in with Google in the browser window that just opened, and check this code matches:",
      ),
    ).toBeTruthy();
    expect(screen.getByText("Waiting for you to approve…")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Open the page again" }));
    expect(open).toHaveBeenCalledWith(LINK.verificationUrl, "_blank", "noopener,noreferrer");
    await userEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(bridge.callsOf("account_cancel_link")).toHaveLength(1);
    expect(screen.getByRole("button", { name: "Continue with Google" })).toBeTruthy();
    open.mockRestore();
  });

  it("shows why the link could not start", async () => {
    bridge.on("account_start_link", () => {
      throw "The server returned an unsafe sign-in link.";
    });
    renderForm();
    await userEvent.click(screen.getByRole("button", { name: "Continue with Google" }));
    expect((await screen.findByRole("alert")).textContent).toBe("The server returned an unsafe sign-in link.");
  });

  it.each([
    ["denied", "Sign-in was denied on the website."],
    ["expired", "The code expired. Try again."],
    ["failed", "Signed in, but the sign-in could not be saved on this PC."],
    ["signedIn", null],
    ["signedOut", null],
  ])('"%s" leaves the code display with %j', async (status, message) => {
    expect(linkOutcomeMessage(status)).toBe(message);
    await startLink();
    act(() => bridge.emit("account-changed", { status }));
    expect(screen.queryByText("ORV-0007")).toBeNull();
    expect(screen.getByRole("button", { name: "Continue with Google" })).toBeTruthy();
    expect(screen.queryByRole("alert")?.textContent ?? null).toBe(message);
  });
});
