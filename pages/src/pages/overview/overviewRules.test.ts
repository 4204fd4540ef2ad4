import { describe, expect, it } from "vitest";
import { checklist, greeting } from "./overviewRules";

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
});
