import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { installTestTransport } from "../../bridge/testTransport";
import { AppStoreProvider, createAppStore } from "../../stores/appStore";
import CareerDnaPage, { NO_RESUME } from "./CareerDnaPage";

const DNA = {
  fullName: "Ada Lovelace",
  currentDesignation: "Analyst",
  yearsOfExperience: 3,
  technicalSkills: [{ name: "SQL" }],
  preferredJobTitles: ["Data Analyst"],
  employmentHistory: [{ role: "Junior Analyst" }],
};

async function renderPage() {
  const store = createAppStore();
  render(
    <AppStoreProvider value={store}>
      <CareerDnaPage />
    </AppStoreProvider>,
  );
  await act(async () => {});
  return store;
}

describe("Career DNA page", () => {
  it("fills the form and readiness from the service, saves edits and shows the saved record", async () => {
    const bridge = installTestTransport()
      .on("career_api_get", () => ({ dna: DNA, readiness: { completenessPercent: 40, careerReadinessScore: 55 } }))
      .on("career_api_put", ({ body }) => ({
        dna: (body as { dna: object }).dna,
        readiness: { completenessPercent: 60, careerReadinessScore: 58, readinessLabel: "Building" },
      }));
    const store = await renderPage();
    expect(screen.getByLabelText("Full name")).toHaveProperty("value", "Ada Lovelace");
    expect(screen.getByText("40%")).toBeTruthy();
    expect(screen.queryByText("Stage")).toBeNull();

    await userEvent.click(screen.getByRole("button", { name: "Junior Analyst" }));
    await userEvent.click(screen.getByRole("button", { name: "Remove Data Analyst" }));
    await userEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(bridge.callsOf("career_api_put")[0]).toMatchObject({
      path: "/api/career/dna",
      body: { dna: { preferredJobTitles: ["Junior Analyst"], yearsOfExperience: 3 }, changeNote: "Updated in the desktop app" },
    });
    expect(await screen.findByText("Building")).toBeTruthy();
    expect(store.getState().notice).toBe("Career DNA saved");
  });

  it("keeps the fields closed while the record loads, so nothing typed before it arrives is replaced", async () => {
    let arrive: (reply: unknown) => void = () => {};
    installTestTransport().on("career_api_get", () => new Promise((resolve) => (arrive = resolve)));
    await renderPage();
    for (const field of ["Full name", "Technical skills (comma-separated)", "Target role"])
      expect(screen.getByLabelText(field)).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "Add" })).toHaveProperty("disabled", true);

    await act(async () => arrive({ dna: DNA }));
    expect(screen.getByLabelText("Full name")).toHaveProperty("disabled", false);
    expect(screen.getByLabelText("Full name")).toHaveProperty("value", "Ada Lovelace");
    expect(screen.getByLabelText("Target role")).toHaveProperty("disabled", false);
  });

  it("keeps Save disabled after a failed load, so a blank form never replaces the service's record", async () => {
    let failing = true;
    const bridge = installTestTransport()
      .on("career_api_get", () => {
        if (failing) throw "The service is not reachable. Check your connection and try again.";
        return { dna: DNA };
      })
      .on("career_api_put", () => ({ dna: {} }))
      .on("career_api_post", () => ({}))
      .on("get_resume", () => ({ fileName: "cv.txt", chars: 60, importedAtMs: 0, text: "x".repeat(60) }));
    await renderPage();
    expect(screen.getByRole("alert").textContent).toBe("The service is not reachable. Check your connection and try again.");
    const save = screen.getByRole("button", { name: "Save" });
    expect(save).toHaveProperty("disabled", true);
    await userEvent.click(save);
    expect(bridge.callsOf("career_api_put")).toEqual([]);

    failing = false;
    await userEvent.click(screen.getByRole("button", { name: "Read my resume" }));
    expect(screen.getByLabelText("Full name")).toHaveProperty("value", "Ada Lovelace");
    expect(screen.getByRole("button", { name: "Save" })).toHaveProperty("disabled", false);
  });

  it("reading a resume under 40 characters says so and asks the service nothing", async () => {
    const bridge = installTestTransport()
      .on("career_api_get", () => ({ dna: DNA }))
      .on("get_resume", () => ({ fileName: "cv.txt", chars: 10, importedAtMs: 0, text: "short" }));
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Read my resume" }));
    expect((await screen.findByRole("alert")).textContent).toBe(NO_RESUME);
    expect(bridge.callsOf("career_api_post")).toEqual([]);
  });
});
