import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";
import { deferred, installTestTransport, type TestTransport } from "../../bridge/testTransport";
import { AppStoreProvider, createAppStore, type AppStore } from "../../stores/appStore";
import ResumePage from "./ResumePage";
import { TOO_SHORT } from "./resumeRules";

const RESUME = {
  fileName: "jane-doe.pdf",
  chars: 1234,
  importedAtMs: 1_700_000_000_000,
  text: "Jane Doe — Data Analyst. Led the team. Built dashboards used by 40 people daily.",
  preview: "Jane Doe — Data Analyst.",
};

let bridge: TestTransport;
let store: AppStore;
let saved: Record<string, unknown>;

/** The local backend as the resume page meets it, with a career store kept in memory. */
function backend(resume: typeof RESUME | null = RESUME) {
  saved = {};
  bridge = installTestTransport()
    .on("get_resume", () => resume)
    .on("get_profile", () => ({ profile: null, facts: [] }))
    .on("list_jobs", () => [])
    .on("get_career_store", ({ key }) => saved[key as string] ?? null)
    .on("save_career_store", ({ key, value }) => {
      saved[key as string] = value;
      return null;
    });
}

async function renderPage() {
  store = createAppStore();
  render(
    <AppStoreProvider value={store}>
      <ResumePage />
    </AppStoreProvider>,
  );
  await act(async () => {});
}

beforeEach(() => backend());

describe("resume page", () => {
  it("saves no pasted text while an import is adding its version, so both versions are kept", async () => {
    saved["career:resume_versions"] = [{ id: "v-1", label: "Old", fileName: "old.txt", text: "Old text", createdAtMs: 1 }];
    const importing = deferred<{ fileName: string; text: string; preview: string }>();
    bridge
      .on("shell:open_file_dialog", () => "/home/jane/cv.txt")
      .on("import_resume", () => importing.promise)
      .on("save_resume_text", ({ fileName }) => ({ fileName }));
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Paste resume text" }));
    await userEvent.type(screen.getByLabelText("Resume text"), "Jane Doe, analyst: forty characters and more.");
    await userEvent.click(screen.getByRole("button", { name: "Replace" }));
    await userEvent.click(screen.getByRole("button", { name: "Save resume text" }));
    expect(bridge.callsOf("save_resume_text")).toEqual([]);

    await act(async () => importing.resolve({ fileName: "cv.txt", text: "Jane Doe full text", preview: "Jane" }));
    await userEvent.click(screen.getByRole("button", { name: "Save resume text" }));
    expect((saved["career:resume_versions"] as { label: string }[]).map((v) => v.label)).toEqual([
      "Pasted Resume",
      "Imported (cv.txt)",
      "Old",
    ]);
  });

  it("refuses to analyse a resume under 40 characters without asking the service", async () => {
    backend({ ...RESUME, text: "x".repeat(30), preview: "" });
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Analyze & Improve Resume" }));
    expect((await screen.findByRole("alert")).textContent).toBe(TOO_SHORT);
    expect(bridge.callsOf("career_api_post")).toEqual([]);
  });

  it("imports the chosen file and saves a version with the full text the import stored", async () => {
    bridge
      .on("shell:open_file_dialog", () => "/home/jane/cv.docx")
      .on("import_resume", () => ({ fileName: "cv.docx", preview: "Jane preview", text: "Jane preview and the rest" }));
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Replace" }));
    await screen.findByText("Imported (cv.docx)");
    expect(bridge.callsOf("shell:open_file_dialog")).toEqual([
      { filters: [{ name: "Resume", extensions: ["pdf", "docx", "txt", "md"] }] },
    ]);
    expect(bridge.callsOf("import_resume")).toEqual([{ path: "/home/jane/cv.docx" }]);
    expect(bridge.callsOf("read_document")).toEqual([]);
    expect(saved["career:resume_versions"]).toEqual([
      expect.objectContaining({ label: "Imported (cv.docx)", fileName: "cv.docx", text: "Jane preview and the rest" }),
    ]);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("does nothing when the file dialog is cancelled", async () => {
    bridge.on("shell:open_file_dialog", () => null);
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Replace" }));
    expect(bridge.callsOf("import_resume")).toEqual([]);
  });

  it("exports through the save dialog with the chosen template and format, once while busy", async () => {
    const download = deferred<number>();
    bridge
      .on("shell:save_file_dialog", () => "/home/jane/out.docx")
      .on("career_api_download", () => download.promise);
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Export resume" }));
    const panel = screen.getByRole("region", { name: "Export resume" });
    await userEvent.selectOptions(within(panel).getByLabelText("Template"), "Fresh Graduate");
    await userEvent.selectOptions(within(panel).getByLabelText("Format"), "Word (DOCX)");
    const saveButton = within(panel).getByRole("button", { name: "Save DOCX" });
    await userEvent.click(saveButton);
    await userEvent.click(saveButton);
    await act(async () => download.resolve(20 * 1024 + 300));

    expect(bridge.callsOf("shell:save_file_dialog")).toEqual([
      { defaultName: "jane-doe-orvane.docx", filters: [{ name: "Word (DOCX)", extensions: ["docx"] }] },
    ]);
    expect(bridge.callsOf("career_api_download")).toEqual([
      {
        path: "/api/career/resume/export",
        body: {
          resumeText: RESUME.text,
          format: "docx",
          fileName: "jane-doe-orvane",
          customization: { templateId: "fresh-graduate" },
        },
        savePath: "/home/jane/out.docx",
      },
    ]);
    expect(store.getState().notice).toBe("Saved DOCX (20 KB)");
    expect(screen.queryByRole("region", { name: "Export resume" })).toBeNull();
  });

  it("shows the service's text as characters, never as markup", async () => {
    const html = '<img src=x onerror="alert(1)"><b>bold</b>';
    saved["career:resume_analysis"] = {
      qualityAnalysis: { overallScore: 70, executiveSummary: html, strengths: [html] },
      disclaimer: "No invented facts.",
      bulletImprovements: [{ section: html, original: "Led the team.", improved: "Led 6.", reason: html }],
    };
    await renderPage();
    const assessment = await screen.findByRole("region", { name: "Quality & Impact Assessment" });
    expect(within(assessment).getAllByText(html)).toHaveLength(2);
    expect(document.querySelector("img")).toBeNull();
    expect(document.querySelector("b")).toBeNull();
  });

  it("applies approved bullets into a new version saved under the improved file name", async () => {
    saved["career:resume_analysis"] = {
      qualityAnalysis: { overallScore: 81 },
      improvedSummary: "Analyst.",
      bulletImprovements: [{ section: "Work", original: "Led the team.", improved: "Led a team of 6.", reason: "Scale" }],
    };
    bridge.on("save_resume_text", ({ fileName }) => ({ fileName }));
    await renderPage();
    const apply = await screen.findByRole("button", { name: "Apply approved edits to resume" });
    expect(apply).toHaveProperty("disabled", true);
    await userEvent.click(screen.getByRole("checkbox", { name: "Approve edit" }));
    expect(screen.getByRole("checkbox", { name: "Approved" })).toBeTruthy();
    await userEvent.click(apply);
    await screen.findByText("Approved Edits (1 bullets)");
    expect(bridge.callsOf("save_resume_text")).toEqual([
      { fileName: "improved-jane-doe.pdf", text: RESUME.text.replace("Led the team.", "Led a team of 6.") },
    ]);
    expect((saved["career:resume_versions"] as { overallScore?: number }[])[0].overallScore).toBe(81);
  });

  it("works on the stored resume when a saved list starts with another text, and keeps that text restorable", async () => {
    saved["career:resume_versions"] = [
      { id: "v-3", label: "Pasted Resume", fileName: "other.txt", text: "Text saved elsewhere", createdAtMs: 3 },
      { id: "v-2", label: "Imported (jane-doe.pdf)", fileName: "jane-doe.pdf", text: RESUME.text, createdAtMs: 2 },
    ];
    bridge
      .on("shell:save_file_dialog", () => "/home/jane/out.pdf")
      .on("career_api_download", () => 1024)
      .on("save_resume_text", ({ fileName }) => ({ fileName }));
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Export resume" }));
    await userEvent.click(screen.getByRole("button", { name: "Save PDF" }));
    expect((bridge.callsOf("career_api_download")[0] as { body: { resumeText: string } }).body.resumeText).toBe(
      RESUME.text,
    );

    const history = screen.getByRole("region", { name: "Resume Version History" });
    const rows = within(history).getAllByRole("listitem");
    expect(within(rows[1]).getByText("Active")).toBeTruthy();
    expect(within(rows[1]).queryByRole("button", { name: "Restore version" })).toBeNull();
    await userEvent.click(within(rows[0]).getByRole("button", { name: "Restore version" }));
    expect(bridge.callsOf("save_resume_text")).toEqual([{ fileName: "other.txt", text: "Text saved elsewhere" }]);
  });
});
