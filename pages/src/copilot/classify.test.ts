import { describe, expect, it } from "vitest";
import { classifyUtterance, sameQuestion, sentencesOf } from "./classify";

describe("classifyUtterance", () => {
  it.each([
    // [text, kind, question, confidence]
    ["Good morning, thanks for joining.", "INTRODUCTION", "", 0.9],
    [
      "So tell me about a time you disagreed with your manager.",
      "BEHAVIORAL_QUESTION",
      "So tell me about a time you disagreed with your manager.",
      0.82,
    ],
    ["How would you design a cache for", "INCOMPLETE_SPEECH", "", 0.9],
    [
      "My name is Sam. Can you walk me through your resume?",
      "INTERVIEW_QUESTION",
      "Can you walk me through your resume?",
      0.87,
    ],
    // Too short to judge, and speech that trails off on punctuation or an ellipsis.
    ["Okay great", "INCOMPLETE_SPEECH", "", 0.9],
    ["", "INCOMPLETE_SPEECH", "", 0.9],
    ["The next part is about,", "INCOMPLETE_SPEECH", "", 0.9],
    ["Let me think about that...", "INCOMPLETE_SPEECH", "", 0.9],
    ["We were talking about the -", "INCOMPLETE_SPEECH", "", 0.9],
    // A finished sentence may end in a connective word.
    ["That is what we are working on.", "GENERAL_CONVERSATION", "", 0.8],
    // A short lead-in sentence is kept in front of the question; an introduction is not. Only the
    // question sentences decide the kind, so the lead-in's "Kafka" doesn't make it technical.
    [
      "We run a lot of Kafka here. How do you handle consumer lag?",
      "INTERVIEW_QUESTION",
      "We run a lot of Kafka here. How do you handle consumer lag?",
      0.87,
    ],
    ["Hi there everyone. Can you hear me okay?", "INTRODUCTION", "", 0.9],
    [
      "Welcome to the team interview. Tell us about yourself?",
      "INTERVIEW_QUESTION",
      "Tell us about yourself?",
      0.97,
    ],
    ["Walk me through what you built there?", "INTERVIEW_QUESTION", "Walk me through what you built there?", 0.98],
    ["Let me share my screen with you.", "INSTRUCTION", "", 0.9],
    ["I think the second option works better.", "CANDIDATE_SPEECH", "", 0.6],
    ["Does that make sense to you?", "CLARIFICATION", "Does that make sense to you?", 0.7],
    ["Explain how scaling a service works.", "TECHNICAL_QUESTION", "Explain how scaling a service works.", 0.77],
    ["What motivates you in your work?", "INTERVIEW_QUESTION", "What motivates you in your work?", 0.87],
  ])("%j is %s", (text, kind, question, confidence) => {
    const r = classifyUtterance(text, "systemAudio", null);
    expect(r).toEqual({ kind, question, confidence });
  });

  it("treats the candidate's microphone as their own speech", () => {
    expect(classifyUtterance("What is a hash map?", "microphone", null)).toEqual({
      kind: "CANDIDATE_SPEECH",
      question: "",
      confidence: 1,
    });
  });

  it("calls a follow-up opener a follow-up only after an earlier question", () => {
    const text = "What about the edge cases then?";
    expect(classifyUtterance(text, "systemAudio", null).kind).toBe("INTERVIEW_QUESTION");
    expect(classifyUtterance(text, "systemAudio", "How did you ship it?").kind).toBe("FOLLOW_UP_QUESTION");
  });

  it("does not join a long sentence to the question after it", () => {
    const long = Array.from({ length: 26 }, (_, i) => `word${i}`).join(" ") + ".";
    expect(classifyUtterance(`${long} Why did you choose it?`, "systemAudio").question).toBe("Why did you choose it?");
  });
});

describe("classifyUtterance on speech as transcribed", () => {
  it.each([
    // [text, kind, question]
    // Fillers and discourse words in front of the question.
    ["um so yeah how did you split the work", "INTERVIEW_QUESTION", "um so yeah how did you split the work"],
    ["right so how big does the table get", "INTERVIEW_QUESTION", "right so how big does the table get"],
    // Asking without a question form, and questions opening with an auxiliary verb.
    ["talk to me about your last migration", "INTERVIEW_QUESTION", "talk to me about your last migration"],
    ["i'm curious how you would page through results", "INTERVIEW_QUESTION", "i'm curious how you would page through results"],
    ["does your solution handle duplicates", "INTERVIEW_QUESTION", "does your solution handle duplicates"],
    ["should we worry about the clock skew", "INTERVIEW_QUESTION", "should we worry about the clock skew"],
    // Context, then the question: the context stays in front of it, unless it is a greeting.
    [
      "okay so two servers could both take the lock at once how would you stop that",
      "INTERVIEW_QUESTION",
      "okay so two servers could both take the lock at once how would you stop that",
    ],
    ["hi there thanks for joining how did you hear about us", "INTERVIEW_QUESTION", "how did you hear about us"],
    ["it runs every two weeks is that okay with you", "INTERVIEW_QUESTION", "it runs every two weeks is that okay with you"],
    ["the reason is that we moved it to the edge", "GENERAL_CONVERSATION", ""],
    // Questions that end on a word of the connective list but are finished.
    ["what kind of role are you looking for", "INTERVIEW_QUESTION", "what kind of role are you looking for"],
    ["which one would you pick and why", "INTERVIEW_QUESTION", "which one would you pick and why"],
    ["what would the output look like", "INTERVIEW_QUESTION", "what would the output look like"],
    ["what should the client do", "INTERVIEW_QUESTION", "what should the client do"],
    ["i'd love to hear what you know about what we do", "INTERVIEW_QUESTION", "i'd love to hear what you know about what we do"],
    ["tell me about a project you worked on", "INTERVIEW_QUESTION", "tell me about a project you worked on"],
    // Very short follow-ups.
    ["how so", "INTERVIEW_QUESTION", "how so"],
    ["okay why not", "INTERVIEW_QUESTION", "okay why not"],
    // A question word followed by its subject opens a statement; greetings and instructions.
    ["what we're hiring for is a backend engineer", "GENERAL_CONVERSATION", ""],
    ["which is fine for a first version", "GENERAL_CONVERSATION", ""],
    ["the team has eight engineers who can all deploy", "GENERAL_CONVERSATION", ""],
    ["what stood out to me was the way you tested it", "GENERAL_CONVERSATION", ""],
    ["how much traffic we get depends on the season", "GENERAL_CONVERSATION", ""],
    ["what most people miss here is the seasonality", "GENERAL_CONVERSATION", ""],
    ["how are you doing today", "INTRODUCTION", ""],
    ["can you see my screen now", "INTRODUCTION", ""],
    ["tell me when you're ready", "INSTRUCTION", ""],
    ["share your screen whenever you're ready", "INSTRUCTION", ""],
  ])("%j is %s", (text, kind, question) => {
    const r = classifyUtterance(text, "systemAudio", null);
    expect({ kind: r.kind, question: r.question }).toEqual({ kind, question });
  });

  it.each([
    // Speech that still waits for its end: a how question, a missing object, a relative clause.
    "How would you design a cache for",
    "what is the time complexity of",
    "how would you design a system that",
    "so the way our deploys work is",
  ])("%j waits for more, until the speech has ended", (text) => {
    expect(classifyUtterance(text, "systemAudio", null).kind).toBe("INCOMPLETE_SPEECH");
    expect(classifyUtterance(text, "systemAudio", null, true).kind).not.toBe("INCOMPLETE_SPEECH");
  });

  it("calls a short follow-up a follow-up only after an earlier question", () => {
    expect(classifyUtterance("how come?", "systemAudio", "Why did you leave?")).toEqual({
      kind: "FOLLOW_UP_QUESTION",
      question: "how come?",
      confidence: 0.82,
    });
    expect(classifyUtterance("how come", "systemAudio", null).kind).toBe("INTERVIEW_QUESTION");
    expect(classifyUtterance("okay great", "systemAudio", "Why did you leave?").kind).toBe("INCOMPLETE_SPEECH");
  });

  it("gives the imperative bonus after any leading filler", () => {
    expect(classifyUtterance("um right so tell me about a time you failed", "systemAudio").confidence).toBe(0.82);
  });
});

describe("sentencesOf", () => {
  it("splits only where punctuation is followed by white space", () => {
    expect(sentencesOf("  Node.js is fine.  Why?\nOkay! ")).toEqual(["Node.js is fine.", "Why?", "Okay!"]);
  });
});

describe("sameQuestion", () => {
  it.each([
    ["So tell me about your last project.", "Okay, tell me about your last project", true],
    ["Can you explain caching?", "Explain caching", true],
    ["What is your biggest strength?", "Why did you leave your last job?", false],
    ["How do you test React components today", "How do you test React components", true],
    ["so okay um", "so okay um", false],
    ["", "anything", false],
  ])("%j vs %j → %s", (a, b, same) => {
    expect(sameQuestion(a, b)).toBe(same);
    expect(sameQuestion(b, a)).toBe(same);
  });
});
