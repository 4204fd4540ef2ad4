import { expect, it } from "vitest";
import { entryLine, factsLine } from "./knowledgeRules";

it.each([
  [0, "0 facts from your resume and what you added"],
  [1, "1 fact from your resume and what you added"],
  [12, "12 facts from your resume and what you added"],
])("facts line for %i", (n, text) => {
  expect(factsLine(n)).toBe(text);
});

it.each([
  [1, /^1200 characters · 1 passage · added .+2026/],
  [3, /^1200 characters · 3 passages · added .+2026/],
])("entry line with %i chunks", (chunks, pattern) => {
  const entry = { id: "k", title: "t", source: "note", chars: 1200, chunks, createdAtMs: Date.UTC(2026, 2, 14), preview: "" };
  expect(entryLine(entry)).toMatch(pattern);
});
