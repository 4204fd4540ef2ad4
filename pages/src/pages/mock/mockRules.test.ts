import { describe, expect, it } from "vitest";
import { candidateContextText } from "./candidateContext";
import {
  candidateTiming,
  elapsedText,
  historyRound,
  putFirst,
  reportRequest,
  turnRequest,
  type Conversation,
  type MockSession,
  type MockTurn,
} from "./mockRules";

const conversation = (extra: Partial<Conversation> = {}): Conversation => ({
  role: "Backend Engineer",
  company: "",
  experienceLevel: "senior",
  interviewType: "system_design",
  resumeText: "",
  jobDescription: "",
  targetQuestionCount: 5,
  ...extra,
});

const question: MockTurn = {
  speaker: "interviewer",
  text: "Design a cache.",
  timestampMs: 1000,
  questionCategory: "design",
};

describe("mock interview rules", () => {
  it.each([
    ["typed after 3 s, sent 10 s later", 14_000, 4_000, { responseLatencyMs: 3_000, durationMs: 10_000 }],
    ["typed at once, sent at once", 1_100, 1_050, { responseLatencyMs: 200, durationMs: 1_500 }],
    ["pasted and sent quickly", 1_200, null, { responseLatencyMs: 500 }],
    ["pasted after a minute", 61_000, null, { responseLatencyMs: 60_000 }],
  ])("answer timing: %s", (_, now, firstInput, expected) => {
    expect(candidateTiming(now, 1_000, firstInput)).toEqual(expected);
  });

  it.each([
    [0, "0:00"],
    [9, "0:09"],
    [65, "1:05"],
    [3_725, "62:05"],
  ])("%s seconds show as %s", (s, text) => expect(elapsedText(s)).toBe(text));

  it("shows only the first underscore of a round as a space", () => {
    expect(historyRound("system_design")).toBe("system design");
    expect(historyRound("a_b_c")).toBe("a b_c");
  });

  it("leaves blank values out of the opening request and falls back to a role", () => {
    expect(turnRequest(conversation({ role: "  ", company: "  " }), [])).toEqual({
      role: "Software Engineer",
      experienceLevel: "senior",
      interviewType: "system_design",
      history: [],
      targetQuestionCount: 5,
    });
  });

  it("sends earlier turns without their coaching members, and the answer", () => {
    const answer: MockTurn = {
      speaker: "candidate",
      text: "LRU",
      timestampMs: 5000,
      responseLatencyMs: 800,
      durationMs: 3200,
    };
    const body = turnRequest(
      conversation({ company: "Acme", resumeText: "Ten years of Go", jobDescription: "Build caches" }),
      [{ ...question, quickFeedback: "ok" }, answer],
      "Next answer",
    );
    expect(body).toMatchObject({
      role: "Backend Engineer",
      company: "Acme",
      resumeText: "Ten years of Go",
      jobDescription: "Build caches",
      candidateMessage: "Next answer",
    });
    expect(JSON.parse(JSON.stringify(body.history))).toEqual([
      { speaker: "interviewer", text: "Design a cache.", timestampMs: 1000 },
      { speaker: "candidate", text: "LRU", timestampMs: 5000, responseLatencyMs: 800 },
    ]);
  });

  it("asks for a report with every stored turn and without a blank company", () => {
    const session: MockSession = {
      id: "mock-1",
      role: "Backend Engineer",
      company: "",
      experienceLevel: "mid",
      interviewType: "technical",
      startedAtMs: 0,
      elapsedSeconds: 12,
      completed: false,
      turns: [question, { speaker: "candidate", text: "x", timestampMs: 2, responseLatencyMs: 500 }],
    };
    const body = reportRequest(session, conversation({ resumeText: "cv" }));
    expect(body).toEqual({ role: "Backend Engineer", interviewType: "technical", turns: session.turns, resumeText: "cv" });
  });

  it("keeps the newest 30 records, one per id, newest first", () => {
    const old = Array.from({ length: 30 }, (_, i) => ({ id: `r${i}` }));
    const added = putFirst(old, { id: "new" });
    expect(added).toHaveLength(30);
    expect(added[0].id).toBe("new");
    expect(added.at(-1)!.id).toBe("r28");
    const replaced = putFirst([{ id: "a", v: 1 }, { id: "b", v: 1 }], { id: "b", v: 2 });
    expect(replaced).toEqual([{ id: "b", v: 2 }, { id: "a", v: 1 }]);
    expect(putFirst(null, { id: "x" })).toEqual([{ id: "x" }]);
  });

  it("builds the candidate context from the resume and the non-empty facts", () => {
    const facts = { facts: [{ text: "Led a team" }, { text: "  " }, { text: "Go" }] };
    expect(candidateContextText({ text: "CV text" }, facts)).toBe("CV text\nLed a team\nGo");
    expect(candidateContextText({ text: "", preview: "Preview" }, null)).toBe("Preview");
    expect(candidateContextText(null, null)).toBe("");
  });
});
