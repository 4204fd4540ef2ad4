import { describe, expect, it } from "vitest";
import { checklist, greeting, recentSessionLine } from "./overviewRules";

describe("dashboard", () => {
  it.each([
    [0, undefined, "Good morning · Orvane — Your AI Career Companion"],
    [11, "Ada Lovelace", "Good morning, Ada · Orvane — Your AI Career Companion"],
    [12, "  Grace  Hopper", "Good afternoon, Grace · Orvane — Your AI Career Companion"],
    [17, "", "Good afternoon · Orvane — Your AI Career Companion"],
    [18, "Linus", "Good evening, Linus · Orvane — Your AI Career Companion"],
  ])("at %i o'clock greets %j", (hour, name, expected) => {
    expect(greeting(hour, name)).toBe(expected);
  });

  it.each([
    ["nothing done", { signedIn: false, factCount: 0, jobSelected: false, jobCount: 0, knowledgeCount: 0 }, [false, false, false, false]],
    ["a selected job counts without saved jobs", { signedIn: true, factCount: 2, jobSelected: true, jobCount: 0, knowledgeCount: 0 }, [true, true, true, false]],
    ["a saved job counts without a selection", { signedIn: false, factCount: 0, jobSelected: false, jobCount: 1, knowledgeCount: 3 }, [false, false, true, true]],
  ])("checklist: %s", (_case, facts, done) => {
    const items = checklist(facts);
    expect(items.map((i) => i.done)).toEqual(done);
    expect(items.map((i) => [i.action, i.page])).toEqual([
      ["Sign in", "account"],
      ["Resume Intelligence", "resume"],
      ["Job Match Analyzer", "job"],
      ["Add notes", "knowledge"],
    ]);
  });

  it.each([
    ["live", 65_000, 12, "Live · 01:05 · 12 lines"],
    ["practice", 3_599_999, 0, "Practice · 59:59 · 0 lines"],
    ["live", 3_723_000, 1, "Live · 1:02:03 · 1 lines"],
  ] as const)("a %s session of %i ms reads %j", (mode, activeMs, segmentCount, line) => {
    expect(recentSessionLine({ mode, activeMs, segmentCount })).toBe(line);
  });
});
