import { describe, expect, it } from "vitest";
import type { PracticeItem } from "../../bridge/practice";
import { clampQuestionCount, feedbackState, itemTooltip, practiceJobLabel, scoreTone } from "./practiceRules";

const item = (extra: Partial<PracticeItem> = {}): PracticeItem => ({
  id: "i1",
  sessionId: "s1",
  position: 0,
  question: "Tell me about a conflict.",
  category: "behavioral",
  answer: null,
  feedback: null,
  score: null,
  ...extra,
});

describe("practice rules", () => {
  it.each([
    [10, "good"],
    [8, "good"],
    [7.9, "fair"],
    [5, "fair"],
    [4.9, "poor"],
    [0, "poor"],
  ])("score %s is %s", (score, tone) => expect(scoreTone(score)).toBe(tone));

  it.each([
    ["0", 1],
    ["25", 10],
    ["-3", 1],
    ["7", 7],
    ["abc", 5],
    [3.7, 3],
  ])("how many %s becomes %s", (raw, count) => expect(clampQuestionCount(raw)).toBe(count));

  it.each([
    ["no saved answer", "", item(), false, { enabled: false }],
    ["saved and unchanged", "My answer", item({ answer: "My answer" }), false, { enabled: true }],
    ["only surrounding spaces differ", "  My answer ", item({ answer: "My answer" }), false, { enabled: true }],
    ["edited after saving", "My answer, edited", item({ answer: "My answer" }), false, { enabled: false, reason: "Save your answer first" }],
    ["typed but never saved", "Fresh text", item(), false, { enabled: false, reason: "Save your answer first" }],
    ["something running", "My answer", item({ answer: "My answer" }), true, { enabled: false }],
  ])("feedback button: %s", (_, box, it, busy, expected) => expect(feedbackState(box, it, busy)).toEqual(expected));

  it("question tooltips and job labels", () => {
    expect(itemTooltip(item({ score: 0, answer: "x" }))).toBe("Score 0");
    expect(itemTooltip(item({ answer: "x" }))).toBe("Answered");
    expect(itemTooltip(item())).toBe("Not answered");
    expect(practiceJobLabel({ id: "j", title: "SRE", company: "Acme" })).toBe("SRE at Acme");
    expect(practiceJobLabel({ id: "j", title: "SRE", company: "" })).toBe("SRE");
  });
});
