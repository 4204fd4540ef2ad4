import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { Application } from "../../bridge/applications";
import { deferred, installTestTransport, type TestTransport } from "../../bridge/testTransport";
import { AppStoreProvider, createAppStore, type AppStore } from "../../stores/appStore";
import { defaultSettings } from "../../test/fixtures";
import ApplicationsPage from "./ApplicationsPage";

let bridge: TestTransport;
let store: AppStore;
let applications: Application[];

const PATH = "/api/career/applications";

async function renderPage() {
  store = createAppStore();
  store.setState({ settings: { ...defaultSettings(), apiBaseUrl: "https://www.orvanehq.online" } });
  render(
    <AppStoreProvider value={store}>
      <ApplicationsPage />
    </AppStoreProvider>,
  );
  await act(async () => {});
}

const stageOf = (title: string) => screen.getByRole<HTMLSelectElement>("combobox", { name: `Stage for ${title}` }).value;

beforeEach(() => {
  applications = [
    { id: "a/1", company: "Acme", jobTitle: "SRE", location: "Pune", jobUrl: "https://acme.jobs/1", notes: "Referral", stage: "APPLIED" },
    { id: "a-2", company: "Beta", jobTitle: "SDE-2", location: "", jobUrl: "beta.jobs/2", notes: "", stage: "SAVED" },
  ];
  bridge = installTestTransport()
    .on("career_api_get", () => ({ applications }))
    .on("career_api_post", ({ body }) => {
      applications = [...applications, { id: "a-3", ...(body as Omit<Application, "id">) }];
      return { ok: true };
    })
    .on("career_api_put", () => ({ ok: true }))
    .on("career_api_delete", () => ({ ok: true }));
});

it("lists applications with stage counts, links only for web addresses", async () => {
  await renderPage();
  expect(screen.getByText(/Changes sync with www\.orvanehq\.online\./)).toBeTruthy();
  expect(within(screen.getByRole("list", { name: "Applications by stage" })).getAllByRole("listitem").map((c) => c.textContent)).toEqual([
    "Saved · 1",
    "Applied · 1",
  ]);
  expect(screen.getByText("Acme · Pune")).toBeTruthy();
  expect(screen.getByText("Beta")).toBeTruthy();
  expect(stageOf("SRE")).toBe("APPLIED");
  expect(screen.getAllByRole("button", { name: "Open job link" })).toHaveLength(1);
  expect(screen.getByRole("button", { name: "Delete SDE-2 at Beta" })).toBeTruthy();
});

it.each([
  ["no list in the reply", () => ({}), "No applications yet. Add one, or save jobs from Job Discovery.", null],
  [
    "a failed load",
    () => {
      throw "Connect your Orvane account on the Account page first.";
    },
    "No applications yet. Add one, or save jobs from Job Discovery.",
    "Connect your Orvane account on the Account page first.",
  ],
])("shows a spinner, then the empty list for %s", async (_case, reply, empty, alert) => {
  const pending = deferred<unknown>();
  bridge.on("career_api_get", () => pending.promise);
  await renderPage();
  expect(screen.getByText("Loading applications")).toBeTruthy();
  await act(async () => {
    try {
      pending.resolve(reply());
    } catch (reason) {
      pending.reject(reason);
    }
  });
  expect(screen.getByText(empty)).toBeTruthy();
  expect(screen.queryByRole("alert")?.textContent ?? null).toBe(alert);
});

describe("adding", () => {
  it("posts the trimmed form with a link as typed, closes it, toasts and reloads", async () => {
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Add application" }));
    const save = screen.getByRole("button", { name: "Save application" });
    expect(save.hasAttribute("disabled")).toBe(true);
    await userEvent.type(screen.getByLabelText("Company"), "  Gamma ");
    await userEvent.type(screen.getByLabelText("Job title"), " Data Engineer ");
    await userEvent.type(screen.getByLabelText("Location"), "   ");
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Stage" }), "Interview");
    await userEvent.type(screen.getByLabelText("Job link (optional)"), "gamma.jobs/7");
    await userEvent.type(screen.getByLabelText("Notes (optional)"), " Second round ");
    await userEvent.click(save);

    expect(bridge.callsOf("career_api_post")).toEqual([
      { path: PATH, body: { company: "Gamma", jobTitle: "Data Engineer", jobUrl: "gamma.jobs/7", notes: "Second round", stage: "INTERVIEW" } },
    ]);
    expect(screen.queryByRole("form", { name: "New application" })).toBeNull();
    expect(store.getState().notice).toBe("Application added");
    expect(stageOf("Data Engineer")).toBe("INTERVIEW");
  }, 15_000);

  it("adds one application for two clicks that land before the page re-renders", async () => {
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Add application" }));
    await userEvent.type(screen.getByLabelText("Company"), "Gamma");
    await userEvent.type(screen.getByLabelText("Job title"), "SRE");
    const save = screen.getByRole("button", { name: "Save application" });
    await act(async () => {
      save.click();
      save.click();
    });
    expect(bridge.callsOf("career_api_post")).toHaveLength(1);
    expect(screen.getAllByRole("heading", { name: "SRE" })).toHaveLength(2);
  });

  it("keeps the form and shows the message when the service refuses", async () => {
    bridge.on("career_api_post", () => {
      throw "The service refused the request (HTTP 422).";
    });
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Add application" }));
    await userEvent.type(screen.getByLabelText("Company"), "Gamma");
    await userEvent.type(screen.getByLabelText("Job title"), "SRE");
    await userEvent.click(screen.getByRole("button", { name: "Save application" }));
    expect(screen.getByRole("alert").textContent).toBe("The service refused the request (HTTP 422).");
    expect(screen.getByLabelText<HTMLInputElement>("Company").value).toBe("Gamma");
  });
});

describe("changing", () => {
  it("moves an application at once and sends the new stage", async () => {
    const reply = deferred<unknown>();
    bridge.on("career_api_put", () => reply.promise);
    await renderPage();
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Stage for SDE-2" }), "Offer");
    expect(stageOf("SDE-2")).toBe("OFFER");
    expect(bridge.callsOf("career_api_put")).toEqual([{ path: PATH, body: { id: "a-2", stage: "OFFER" } }]);
    await act(async () => reply.resolve({}));
    expect(stageOf("SDE-2")).toBe("OFFER");
  });

  it("returns a failed stage change to the stored stage", async () => {
    bridge.on("career_api_put", () => {
      throw "Could not reach Orvane. Check your internet connection.";
    });
    await renderPage();
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Stage for SRE" }), "Rejected");
    expect(screen.getByRole("alert").textContent).toBe("Could not reach Orvane. Check your internet connection.");
    expect(stageOf("SRE")).toBe("APPLIED");
  });

  it("deletes after confirmation with the id encoded in the path", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    await renderPage();
    const remove = screen.getByRole("button", { name: "Delete SRE at Acme" });
    await userEvent.click(remove);
    expect(bridge.callsOf("career_api_delete")).toEqual([]);
    await userEvent.click(remove);
    expect(confirm).toHaveBeenLastCalledWith("Delete the SRE application at Acme?");
    expect(bridge.callsOf("career_api_delete")).toEqual([{ path: `${PATH}?id=a%2F1` }]);
    expect(screen.queryByText("SRE")).toBeNull();
  });

  it("keeps an application whose deletion fails", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    bridge.on("career_api_delete", () => {
      throw "Orvane returned an unexpected response.";
    });
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Delete SRE at Acme" }));
    expect(screen.getByRole("alert").textContent).toBe("Orvane returned an unexpected response.");
    expect(screen.getByText("SRE")).toBeTruthy();
  });
});
