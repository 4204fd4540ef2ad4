import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, installTestTransport, type TestTransport } from "../bridge/testTransport";
import type { LiveAnswer, TranscriptSegment } from "../bridge";
import { userMessage, WAITING_NOTICE } from "../copilot/answers";
import { watchQuestions } from "../copilot/questionWatcher";
import { defaultSettings, snapshot } from "../test/fixtures";
import { createAnswersStore } from "./answersStore";
import { createAppStore } from "./appStore";
import { createTranscriptStore } from "./transcriptStore";

let bridge: TestTransport;
let clock = 1000;
const store = () => createAnswersStore(() => clock);
const SESSION = snapshot("active").id!;

function stored(id: string, question: string, extra: Partial<LiveAnswer> = {}): LiveAnswer {
  return {
    id,
    sessionId: SESSION,
    question,
    answer: { answer: `About ${question}`, keyPoints: ["one"], followUps: ["Why?"] },
    createdAtMs: 500,
    ...extra,
  };
}

const detected = (question: string, heardUntilMs = 4000) => ({
  question,
  kind: "INTERVIEW_QUESTION" as const,
  confidence: 0.82,
  askedAtMs: 1000,
  heardUntilMs,
});

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => {
  bridge = installTestTransport();
  clock = 1000;
});

describe("userMessage", () => {
  it.each([
    ["Your session has ended. Connect your account again on the Account page.", "Sign in to Orvane to get answers."],
    ["Sign in to your Orvane account to get live AI answers.", "Sign in to Orvane to get answers."],
    ["Can't reach the Orvane service. Check your internet connection.", "Couldn't reach Orvane. Check your connection and retry."],
    ["The request TIMED OUT", "Couldn't reach Orvane. Check your connection and retry."],
    ["The Orvane service is unavailable right now.", "The AI service had a problem with this answer. Retry in a moment."],
    ["Database error: disk I/O error", "Something went wrong writing this answer. Retry."],
  ])("%j → %j", (error, message) => {
    expect(userMessage(error)).toBe(message);
  });
});

describe("copilot-answer events", () => {
  it("adds a generating card on pending and fills it on done, under the request id", () => {
    const s = store();
    s.getState().handle({ status: "pending", requestId: "r1", question: "Why Rust?", askedAtMs: 1200, heardUntilMs: 5000 });
    expect(s.getState()).toMatchObject({ heardUntilMs: 5000, segmentationState: "GENERATING_ANSWER" });
    expect(s.getState().cards).toEqual([
      { id: "r1", question: "Why Rust?", askedAtMs: 1200, status: "generating", answer: null, error: null, createdAt: 1000 },
    ]);

    const answer = stored("a1", "Why Rust?", { answer: { question: "Why did you pick Rust?", answer: "Safety." } });
    s.getState().handle({ status: "done", requestId: "r1", answer });
    expect(s.getState().segmentationState).toBe("ANSWER_READY");
    expect(s.getState().cards).toEqual([
      expect.objectContaining({ id: "r1", status: "answered", answer, question: "Why did you pick Rust?", askedAtMs: 1200 }),
    ]);
  });

  it("never moves the heard mark back", () => {
    const s = store();
    s.getState().handle({ status: "pending", requestId: "r1", question: "A?", askedAtMs: 1, heardUntilMs: 9000 });
    s.getState().handle({ status: "pending", requestId: "r2", question: "B?", askedAtMs: null, heardUntilMs: null });
    expect(s.getState().heardUntilMs).toBe(9000);
  });

  it("shows the user message on a failed card, and a retry replaces that card in place", async () => {
    const s = store();
    s.getState().handle({
      status: "failed",
      requestId: "r1",
      question: "Why us?",
      message: "Your session has ended. Connect your account again on the Account page.",
    });
    const [failed] = s.getState().cards;
    expect(failed).toMatchObject({ id: "r1", status: "failed", error: "Sign in to Orvane to get answers.", askedAtMs: null });
    expect(s.getState().segmentationState).toBe("LISTENING");

    const reply = deferred<LiveAnswer>();
    bridge.on("live_answer", () => reply.promise);
    const retrying = s.getState().retry(failed);
    expect(bridge.callsOf("live_answer")).toEqual([{ question: "Why us?", requestId: "r1" }]);
    expect(s.getState().cards).toEqual([expect.objectContaining({ id: "r1", status: "generating", error: null })]);

    s.getState().handle({ status: "pending", requestId: "r1", question: "Why us?", askedAtMs: null, heardUntilMs: null });
    s.getState().handle({ status: "done", requestId: "r1", answer: stored("a9", "Why us?") });
    reply.resolve(stored("a9", "Why us?"));
    await retrying;
    expect(s.getState().cards).toHaveLength(1);
    expect(s.getState().cards[0]).toMatchObject({ id: "r1", status: "answered", createdAt: 1000 });
  });
});

describe("detected questions", () => {
  it("keeps a repeat of a card or a dismissed question off the list but marks its speech examined", () => {
    const s = store();
    expect(s.getState().addPending(detected("So tell me about your last project.", 3000))).toBe(true);
    const [card] = s.getState().cards;
    expect(card).toMatchObject({ status: "pending", source: "systemAudio", kind: "INTERVIEW_QUESTION" });
    expect(card.id).toMatch(/^pending-1000-[0-9a-z]{6}$/);
    expect(s.getState()).toMatchObject({ selectedId: card.id, segmentationState: "QUESTION_COMPLETE", detectedUntilMs: 3000 });

    s.getState().dismiss(card.id);
    expect(s.getState()).toMatchObject({ cards: [], selectedId: null, segmentationState: "LISTENING" });
    expect(s.getState().addPending(detected("Okay, tell me about your last project", 7000))).toBe(false);
    expect(s.getState()).toMatchObject({ cards: [], detectedUntilMs: 7000 });
    expect(s.getState().addPending(detected("   ", 8000))).toBe(false);
    expect(s.getState().detectedUntilMs).toBe(8000);
  });

  it("approving removes the pending card, selects the last remaining one and asks the question", () => {
    bridge.on("live_answer", () => stored("a1", "x"));
    const s = store();
    s.getState().addPending(detected("What is your favourite database?"));
    clock = 2000;
    s.getState().addPending(detected("How do you review code?"));
    const [first, second] = s.getState().cards;
    s.getState().editPending(first.id, "x".repeat(1600));
    expect(s.getState().cards[0].question).toHaveLength(1500);

    s.getState().approve(second.id);
    expect(s.getState().cards.map((c) => c.id)).toEqual([first.id]);
    expect(s.getState().selectedId).toBe(first.id);
    expect(bridge.callsOf("live_answer")).toEqual([{ question: "How do you review code?", requestId: null }]);

    // Only pending cards can be approved or dismissed.
    s.getState().handle({ status: "failed", requestId: "r1", question: "Q", message: "boom" });
    s.getState().approve("r1");
    s.getState().dismiss("r1");
    expect(s.getState().cards.map((c) => c.id)).toEqual([first.id, "r1"]);
    expect(bridge.callsOf("live_answer")).toHaveLength(1);
  });
});

describe("ask", () => {
  const noNew = "No new question yet. Wait for the interviewer, or type a question.";

  it.each([
    ["answer now with nothing new", null, noNew, WAITING_NOTICE],
    ["a typed question with nothing new", "Why?", noNew, null],
    ["a network failure", "Why?", "Can't reach the Orvane service.", "Couldn't reach Orvane. Check your connection and retry."],
  ])("%s sets the notice", async (_case, question, error, notice) => {
    bridge.on("live_answer", () => {
      throw error;
    });
    const s = store();
    await s.getState().ask(question);
    expect(s.getState().notice).toBe(notice);
  });

  it("leaves the notice alone when a failed card already tells about this question", async () => {
    bridge.on("live_answer", () => {
      throw "Sign in to your Orvane account to get live AI answers.";
    });
    const s = store();
    s.getState().handle({ status: "failed", requestId: "r1", question: "Why?", message: "Sign in to your Orvane account" });
    await s.getState().ask("Why?");
    expect(s.getState().notice).toBeNull();
    await s.getState().ask("Something else?");
    expect(s.getState().notice).toBe("Sign in to Orvane to get answers.");
  });
});

describe("attach", () => {
  it("starts over for a new session and puts its stored answers in front, once", async () => {
    const answers = [stored("a1", "First?", { createdAtMs: 10 }), stored("a2", "Second?", { createdAtMs: 20 })];
    bridge.on("get_live_answers", () => answers);
    const s = store();
    s.getState().handle({ status: "pending", requestId: "old", question: "Old?", askedAtMs: 1, heardUntilMs: 99 });
    s.getState().attach(SESSION);
    expect(s.getState()).toMatchObject({ sessionId: SESSION, cards: [], heardUntilMs: -1, detectedUntilMs: -1 });
    s.getState().handle({ status: "done", requestId: "r2", answer: answers[1] });
    await flush();
    expect(s.getState().cards.map((c) => [c.id, c.status, c.question])).toEqual([
      ["a1", "answered", "First?"],
      ["r2", "answered", "Second?"],
    ]);
  });

  it("drops answers that arrive after the session changed", async () => {
    const reply = deferred<LiveAnswer[]>();
    bridge.on("get_live_answers", () => reply.promise);
    const s = store();
    s.getState().attach(SESSION);
    s.getState().attach(null);
    reply.resolve([stored("a1", "First?")]);
    await flush();
    expect(s.getState()).toMatchObject({ sessionId: null, cards: [] });
  });
});

describe("question watcher", () => {
  let seq = 0;
  const segment = (text: string, startMs: number, endMs: number, source: TranscriptSegment["source"] = "systemAudio") => ({
    id: `seg-${++seq}`,
    sessionId: SESSION,
    source,
    startMs,
    endMs,
    text,
    confidence: 0.9,
    corrected: false,
  });

  function setUp(autoAnswer = false, session = snapshot("active")) {
    const app = createAppStore();
    const settings = defaultSettings();
    settings.copilot.autoAnswerEnabled = autoAnswer;
    app.setState({ session, settings });
    const transcript = createTranscriptStore();
    transcript.setState({ sessionId: SESSION });
    const answers = store();
    const stop = watchQuestions({ app, transcript, answers });
    const hear = (...segments: TranscriptSegment[]) =>
      segments.forEach((s) => transcript.getState().handle({ kind: "segment", segment: s }));
    return { answers, hear, stop };
  }

  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("waits for the interviewer to finish, then offers the question as a card", () => {
    const { answers, hear, stop } = setUp();
    hear(segment("How would you design a cache for", 0, 2000));
    vi.advanceTimersByTime(899);
    expect(answers.getState().segmentationState).toBe("LISTENING");
    vi.advanceTimersByTime(1);
    expect(answers.getState()).toMatchObject({ segmentationState: "WAITING_FOR_CONTINUATION", cards: [] });

    hear(segment("a read-heavy product catalogue?", 2100, 4000));
    vi.advanceTimersByTime(900);
    expect(answers.getState().cards).toEqual([
      expect.objectContaining({
        status: "pending",
        question: "How would you design a cache for a read-heavy product catalogue?",
        kind: "TECHNICAL_QUESTION",
        askedAtMs: 0,
      }),
    ]);
    expect(answers.getState().detectedUntilMs).toBe(4000);
    expect(bridge.callsOf("live_answer")).toEqual([]);
    stop();
  });

  it("finds a question in later speech that an unfinished fragment before it would hide", () => {
    const { answers, hear, stop } = setUp();
    hear(segment("you disagree", 0, 900));
    vi.advanceTimersByTime(900);
    expect(answers.getState().segmentationState).toBe("WAITING_FOR_CONTINUATION");

    // Joined, the fragment makes the question's first sentence start like no question at all.
    hear(segment("so tell me about a time you disagreed with your manager", 48_000, 51_000));
    vi.advanceTimersByTime(900);
    expect(answers.getState().cards).toEqual([
      expect.objectContaining({
        question: "so tell me about a time you disagreed with your manager",
        kind: "BEHAVIORAL_QUESTION",
        askedAtMs: 48_000,
      }),
    ]);
    expect(answers.getState().detectedUntilMs).toBe(51_000);
    stop();
  });

  it("marks talk that holds no question as examined, and ignores the candidate's microphone", () => {
    const { answers, hear, stop } = setUp();
    hear(segment("Good morning, thanks for joining.", 0, 1500));
    vi.advanceTimersByTime(900);
    expect(answers.getState()).toMatchObject({ detectedUntilMs: 1500, segmentationState: "LISTENING", cards: [] });

    hear(segment("What is your biggest strength?", 1600, 3000, "microphone"));
    vi.advanceTimersByTime(5000);
    expect(answers.getState()).toMatchObject({ detectedUntilMs: 1500, cards: [] });
    stop();
  });

  it("approves a detected question at once with auto-answer on", () => {
    bridge.on("live_answer", () => deferred().promise);
    const { answers, hear, stop } = setUp(true);
    hear(segment("So tell me about a time you disagreed with your manager.", 0, 3000));
    vi.advanceTimersByTime(900);
    expect(answers.getState().cards).toEqual([]);
    expect(bridge.callsOf("live_answer")).toEqual([
      { question: "So tell me about a time you disagreed with your manager.", requestId: null },
    ]);
    stop();
  });

  it("takes speech that stopped on a connective as finished after the long silence", () => {
    const { answers, hear, stop } = setUp();
    hear(segment("so how did you handle the migration and", 0, 2500));
    vi.advanceTimersByTime(900);
    expect(answers.getState()).toMatchObject({ segmentationState: "WAITING_FOR_CONTINUATION", cards: [] });
    vi.advanceTimersByTime(1599);
    expect(answers.getState().cards).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(answers.getState().cards).toEqual([
      expect.objectContaining({ question: "so how did you handle the migration and", askedAtMs: 0 }),
    ]);

    // The interviewer's next turn is a card of its own.
    hear(segment("what would you change first", 30_000, 31_500));
    vi.advanceTimersByTime(900);
    expect(answers.getState().cards.map((c) => c.question)).toEqual([
      "so how did you handle the migration and",
      "what would you change first",
    ]);
    stop();
  });

  it("examines speech separated by a long silence as separate turns", () => {
    const { answers, hear, stop } = setUp();
    // Both arrive together, as when transcription falls behind.
    hear(
      segment("so how did you handle the migration and", 0, 2500),
      segment("okay let's move on to the next part", 9000, 10_000),
    );
    vi.advanceTimersByTime(900);
    expect(answers.getState()).toMatchObject({
      cards: [expect.objectContaining({ question: "so how did you handle the migration and" })],
      detectedUntilMs: 10_000,
      segmentationState: "LISTENING",
    });
    stop();
  });

  it("examines nothing outside a running live session", () => {
    const { answers, hear, stop } = setUp(false, snapshot("paused"));
    hear(segment("What is your biggest strength?", 0, 3000));
    vi.advanceTimersByTime(900);
    expect(answers.getState()).toMatchObject({ cards: [], detectedUntilMs: -1 });
    stop();
  });
});
