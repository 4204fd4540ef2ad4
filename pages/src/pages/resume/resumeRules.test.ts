import { describe, expect, it } from "vitest";
import {
  activeVersion,
  analyzeBody,
  appliedLabel,
  applyEdits,
  bulletsOf,
  currentText,
  exportBaseName,
  jobLabel,
  kilobytes,
  newVersion,
  prependVersion,
  savedNotice,
  type Bullet,
} from "./resumeRules";

const bullet = (original: string, editedText: string, approved = true): Bullet => ({
  section: "Experience",
  original,
  improved: `${editedText} (service)`,
  reason: "Adds a metric",
  editedText,
  approved,
});

const RESUME = "Jane Doe\nLed the team.\nWrote tests.";

describe("applying approved edits", () => {
  it.each([
    [
      "replaces the first occurrence of each approved original",
      [bullet("Led the team.", "Led a team of 6 engineers."), bullet("Wrote tests.", "ignored", false)],
      false,
      "Jane Doe\nLed a team of 6 engineers.\nWrote tests.",
      "Approved Edits (1 bullets)",
    ],
    [
      "appends a bullet whose original is no longer in the resume",
      [bullet("Shipped v2.", "Shipped v2 to 40k users.")],
      false,
      `${RESUME}\n• Shipped v2 to 40k users.`,
      "Approved Edits (1 bullets)",
    ],
    [
      "puts only the summary block in front when no bullet is approved",
      [bullet("Led the team.", "changed", false)],
      true,
      `PROFESSIONAL SUMMARY\nEngineer who ships.\n\n${RESUME}`,
      "Approved Edits (0 bullets + summary)",
    ],
    [
      "falls back to the service's wording when the edit was emptied",
      [{ ...bullet("Wrote tests.", ""), improved: "Wrote 300 tests." }],
      true,
      `PROFESSIONAL SUMMARY\nEngineer who ships.\n\nJane Doe\nLed the team.\nWrote 300 tests.`,
      "Approved Edits (1 bullets + summary)",
    ],
  ])("%s", (_case, bullets, summaryApproved, text, label) => {
    const applied = applyEdits(RESUME, bullets, "Engineer who ships.", summaryApproved);
    expect(applied.text).toBe(text);
    expect(appliedLabel(applied)).toBe(label);
  });

  it("leaves out an approved but blank summary", () => {
    expect(applyEdits(RESUME, [], "  ", true)).toEqual({ text: RESUME, bullets: 0, summary: false });
  });

  it("replaces only the first occurrence", () => {
    expect(applyEdits("a; a", [bullet("a", "b")], "", false).text).toBe("b; a");
  });
});

describe("versions", () => {
  it("keep the newest 15, the new one first", () => {
    const fifteen = Array.from({ length: 15 }, (_, i) => newVersion(`v${i}`, "cv.pdf", "text", 1000 - i));
    const next = prependVersion(fifteen, newVersion("Imported (cv2.pdf)", "cv2.pdf", "new", 2000));
    expect(next).toHaveLength(15);
    expect(next[0]).toEqual({
      id: "v-2000",
      label: "Imported (cv2.pdf)",
      fileName: "cv2.pdf",
      text: "new",
      createdAtMs: 2000,
    });
    expect(next.at(-1)!.label).toBe("v13");
  });

  it.each([
    ["the resume's full text", { text: "full", preview: "p" }, "full"],
    ["then its preview", { text: null, preview: "p" }, "p"],
    ["else nothing", null, ""],
  ])("current text: %s", (_case, resume, expected) => {
    expect(currentText(resume)).toBe(expected);
  });

  it.each([
    ["the newest version with the current text", ["now", "old", "now"], "now", 0],
    ["an older one when a newer list starts with another text", ["elsewhere", "now"], "now", 1],
    ["none when no version has it", ["elsewhere"], "now", -1],
    ["none without a current text", [""], "", -1],
  ])("active version: %s", (_case, texts, text, expected) => {
    const versions = texts.map((t, i) => newVersion(`v${i}`, "cv.txt", t, 10 - i));
    expect(activeVersion(versions, text)).toBe(expected);
  });
});

describe("stored and fresh bullets", () => {
  const analysis = {
    bulletImprovements: [
      { section: "S", original: "o", improved: "i", reason: "r", editedText: "mine", approved: "yes" as unknown as boolean },
      { section: "S", original: "o2", improved: "i2", reason: "r2" },
    ],
  };
  it("a stored analysis keeps the user's edits and approvals", () => {
    expect(bulletsOf(analysis, false).map((b) => [b.editedText, b.approved])).toEqual([
      ["mine", true],
      ["i2", false],
    ]);
  });
  it("a new analysis starts every bullet at the service's wording, unapproved", () => {
    expect(bulletsOf(analysis, true).map((b) => [b.editedText, b.approved])).toEqual([
      ["i", false],
      ["i2", false],
    ]);
  });
});

describe("export and analysis requests", () => {
  it.each([
    ["cv.final.pdf", "cv.final-orvane"],
    ["resume", "resume-orvane"],
    [".hidden", ".hidden-orvane"],
    [undefined, "resume-orvane"],
  ])("base name of %s is %s", (name, base) => {
    expect(exportBaseName(name)).toBe(base);
  });

  it.each([
    [0, 1],
    [511, 1],
    [1536, 2],
    [10 * 1024 + 511, 10],
  ])("%i bytes are reported as %i KB", (bytes, kb) => {
    expect(kilobytes(bytes)).toBe(kb);
  });

  it("names the format in capitals", () => {
    expect(savedNotice("docx", 20480)).toBe("Saved DOCX (20 KB)");
  });

  it("sends the target job only when one is chosen", () => {
    const job = { title: "Data Analyst", company: "", description: "SQL daily" };
    expect(analyzeBody("text", null)).toEqual({ resumeText: "text" });
    expect(analyzeBody("text", job)).toEqual({ resumeText: "text", targetRole: "Data Analyst", jobDescription: "SQL daily" });
    expect(jobLabel(job)).toBe("Data Analyst");
    expect(jobLabel({ ...job, company: "Acme" })).toBe("Data Analyst (Acme)");
  });
});
