import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, it, vi } from "vitest";
import { dialogs } from "../../bridge";
import type { KnowledgeEntry } from "../../bridge/knowledge";
import { deferred, installTestTransport, type TestTransport } from "../../bridge/testTransport";
import { AppStoreProvider, createAppStore, type AppStore } from "../../stores/appStore";
import KnowledgePage from "./KnowledgePage";

let bridge: TestTransport;
let store: AppStore;
let entries: KnowledgeEntry[];

const entry = (id: string, title: string, source: string, chunks = 2): KnowledgeEntry => ({
  id,
  title,
  source,
  chars: 640,
  chunks,
  createdAtMs: Date.UTC(2026, 2, 14),
  preview: `${title} preview <b>not bold</b>`,
});

async function renderPage() {
  store = createAppStore();
  render(
    <AppStoreProvider value={store}>
      <KnowledgePage />
    </AppStoreProvider>,
  );
  await act(async () => {});
}

const titles = () =>
  within(screen.getByRole("region", { name: "Documents and notes" }))
    .queryAllByRole("heading", { level: 3 })
    .map((h) => h.textContent);

beforeEach(() => {
  entries = [entry("k-1", "design.pdf", "file", 1), entry("k-2", "STAR stories", "note")];
  bridge = installTestTransport()
    .on("list_knowledge", () => entries)
    .on("get_profile", () => ({ profile: null, facts: [{ id: "f", kind: "skill", text: "Go" }] }))
    .on("add_knowledge_note", ({ title }) => {
      const added = entry("k-3", String(title).trim(), "note");
      entries = [added, ...entries];
      return added;
    })
    .on("import_knowledge", () => {
      const added = entry("k-4", "notes.md", "file");
      entries = [added, ...entries];
      return added;
    })
    .on("delete_knowledge", ({ id }) => {
      entries = entries.filter((e) => e.id !== id);
      return null;
    });
});

it("lists documents and notes with their icons, facts count and text previews", async () => {
  await renderPage();
  expect(screen.getByText("1 fact from your resume and what you added")).toBeTruthy();
  expect(screen.getByRole("heading", { name: "Documents and notes (2)" })).toBeTruthy();
  expect(titles()).toEqual(["design.pdf", "STAR stories"]);
  expect(screen.getByText(/^640 characters · 1 passage · added /)).toBeTruthy();
  expect(document.querySelectorAll("[data-icon=document]")).toHaveLength(1);
  expect(document.querySelectorAll("[data-icon=note]")).toHaveLength(1);
  expect(screen.getByText("STAR stories preview <b>not bold</b>")).toBeTruthy();
});

it("opens the resume and job pages from the facts card", async () => {
  await renderPage();
  await userEvent.click(screen.getByRole("button", { name: "Jobs" }));
  expect(store.getState().page).toBe("job");
  await userEvent.click(screen.getByRole("button", { name: "Manage resume" }));
  expect(store.getState().page).toBe("resume");
});

it("shows an empty base, counting no facts when the profile can't be read", async () => {
  entries = [];
  bridge.on("get_profile", () => {
    throw "Database error: locked";
  });
  await renderPage();
  expect(screen.getByText("Nothing added yet.")).toBeTruthy();
  expect(screen.getByText("0 facts from your resume and what you added")).toBeTruthy();
  expect(screen.queryByRole("alert")).toBeNull();
});

it("shows a list failure", async () => {
  bridge.on("list_knowledge", () => {
    throw "Database error: disk I/O error";
  });
  await renderPage();
  expect(screen.getByRole("alert").textContent).toBe("Database error: disk I/O error");
});

it("adds a note, then empties the fields and lists it", async () => {
  await renderPage();
  const add = screen.getByRole("button", { name: "Add note" });
  await userEvent.type(screen.getByRole("textbox", { name: "Note title" }), "Payments design");
  expect(add.hasAttribute("disabled")).toBe(true);
  await userEvent.type(screen.getByRole("textbox", { name: "Note text" }), "   ");
  expect(add.hasAttribute("disabled")).toBe(true);
  await userEvent.type(screen.getByRole("textbox", { name: "Note text" }), "Idempotent ledger writes.");
  await userEvent.click(add);
  expect(bridge.callsOf("add_knowledge_note")).toEqual([{ title: "Payments design", text: "   Idempotent ledger writes." }]);
  expect(screen.getByRole<HTMLInputElement>("textbox", { name: "Note title" }).value).toBe("");
  expect(screen.getByRole<HTMLTextAreaElement>("textbox", { name: "Note text" }).value).toBe("");
  expect(titles()[0]).toBe("Payments design");
});

it("keeps the note when adding fails", async () => {
  bridge.on("add_knowledge_note", () => {
    throw "Give it a title of up to 200 characters.";
  });
  await renderPage();
  await userEvent.type(screen.getByRole("textbox", { name: "Note title" }), "T");
  await userEvent.type(screen.getByRole("textbox", { name: "Note text" }), "Body");
  await userEvent.click(screen.getByRole("button", { name: "Add note" }));
  expect(screen.getByRole("alert").textContent).toBe("Give it a title of up to 200 characters.");
  expect(screen.getByRole<HTMLTextAreaElement>("textbox", { name: "Note text" }).value).toBe("Body");
});

it("imports the chosen document, one change at a time", async () => {
  const dialog = vi.spyOn(dialogs, "openFileDialog").mockResolvedValueOnce(null);
  await renderPage();
  const importButton = screen.getByRole("button", { name: "Import document (PDF, DOCX, TXT, MD)" });
  await userEvent.click(importButton);
  expect(dialog).toHaveBeenCalledWith({ filters: [{ name: "Document", extensions: ["pdf", "docx", "txt", "md"] }] });
  expect(bridge.callsOf("import_knowledge")).toEqual([]);

  const reply = deferred<KnowledgeEntry>();
  bridge.on("import_knowledge", () => reply.promise);
  dialog.mockResolvedValueOnce("/home/me/notes.md");
  await userEvent.click(importButton);
  expect(bridge.callsOf("import_knowledge")).toEqual([{ path: "/home/me/notes.md" }]);
  await userEvent.type(screen.getByRole("textbox", { name: "Note title" }), "T");
  await userEvent.type(screen.getByRole("textbox", { name: "Note text" }), "Body");
  expect(screen.getByRole("button", { name: "Add note" }).hasAttribute("disabled")).toBe(true);
  expect(importButton.hasAttribute("disabled")).toBe(true);

  entries = [entry("k-4", "notes.md", "file"), ...entries];
  await act(async () => reply.resolve(entries[0]));
  expect(titles()).toEqual(["notes.md", "design.pdf", "STAR stories"]);
  expect(importButton.hasAttribute("disabled")).toBe(false);
});

it("shows why a document can't be imported", async () => {
  vi.spyOn(dialogs, "openFileDialog").mockResolvedValueOnce("/home/me/scan.pdf");
  bridge.on("import_knowledge", () => {
    throw "No readable text was found. If this is a scanned PDF, export it as text or DOCX instead.";
  });
  await renderPage();
  await userEvent.click(screen.getByRole("button", { name: "Import document (PDF, DOCX, TXT, MD)" }));
  expect(screen.getByRole("alert").textContent).toBe(
    "No readable text was found. If this is a scanned PDF, export it as text or DOCX instead.",
  );
});

it("deletes an entry and reloads", async () => {
  await renderPage();
  await userEvent.click(screen.getByRole("button", { name: "Delete STAR stories" }));
  expect(bridge.callsOf("delete_knowledge")).toEqual([{ id: "k-2" }]);
  expect(titles()).toEqual(["design.pdf"]);
  expect(screen.getByRole("heading", { name: "Documents and notes (1)" })).toBeTruthy();
});
