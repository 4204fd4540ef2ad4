import { describe, expect, it } from "vitest";
import { assistantRequest, canAsk, DEFAULT_INPUTS } from "./assistantRules";

describe("technical assistants", () => {
  it.each([
    ["123456789", false, false],
    ["1234567890", false, true],
    ["   123456789   ", false, false],
    ["😀😀😀😀😀😀😀😀😀😀", false, true],
    ["1234567890", true, false],
  ])("%j (running %s) may ask: %s", (text, running, allowed) => expect(canAsk(text, running)).toBe(allowed));

  it.each([
    ["coding", { main: "Two sum", extra: "", choice: "C++" }, { problemStatement: "Two sum", language: "C++" }],
    [
      "coding",
      { main: "Two sum", extra: "def f(): pass", choice: "Python" },
      { problemStatement: "Two sum", language: "Python", candidateAttempt: "def f(): pass" },
    ],
    ["sql", { main: "Top 3", extra: "  ", choice: "SQLite" }, { question: "Top 3", dialect: "SQLite" }],
    [
      "system_design",
      { main: "Design chat", extra: "latency", choice: "Planet-Scale (100M+ DAU)" },
      { prompt: "Design chat", scaleLevel: "Planet-Scale (100M+ DAU)", focusAreas: "latency" },
    ],
  ] as const)("%s request for %o", (tab, inputs, body) => expect(assistantRequest(tab, inputs)).toEqual(body));

  it("offers the documented defaults", () => {
    expect(Object.values(DEFAULT_INPUTS).map((i) => i.choice)).toEqual([
      "TypeScript",
      "PostgreSQL",
      "High-Growth (10M+ DAU)",
    ]);
  });
});
