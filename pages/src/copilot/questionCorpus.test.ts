// Detection measured on the corpus of interviewer speech under tests/question-corpus: single
// utterances against the quality goal, and timed sessions replayed through the question watcher.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installTestTransport } from "../bridge/testTransport";
import { createAnswersStore } from "../stores/answersStore";
import { createAppStore } from "../stores/appStore";
import { createTranscriptStore } from "../stores/transcriptStore";
import { defaultSettings, snapshot } from "../test/fixtures";
import { detectsQuestion, heldOut, scoreDetection, sessions, utterances, type CorpusSession } from "../test/questionCorpus";
import { watchQuestions } from "./questionWatcher";

describe("question detection on the corpus", () => {
  it.each([
    ["the corpus", utterances],
    ["the held-out corpus", heldOut],
  ])("finds questions in %s with precision of at least 0.95 and recall of at least 0.92", (_, items) => {
    const { overall, misses, falseAlarms } = scoreDetection(items);
    // The lists make a failure say which utterances went wrong.
    expect({ precision: overall.precision >= 0.95, falseAlarms: falseAlarms.map((u) => u.text) }).toMatchObject({
      precision: true,
    });
    expect({ recall: overall.recall >= 0.92, misses: misses.map((u) => u.text) }).toMatchObject({ recall: true });
  });

  it("finds every question asked the plain way, with or without punctuation", () => {
    const direct = [...utterances, ...heldOut].filter((u) => u.category === "direct");
    expect(direct.filter((u) => !detectsQuestion(u.text)).map((u) => u.text)).toEqual([]);
  });
});

/** Time from the end of speech until its text is in the page's transcript. */
const TRANSCRIPTION_DELAY_MS = 700;

describe("question watcher on recorded sessions", () => {
  beforeEach(() => {
    installTestTransport();
    vi.useFakeTimers();
  });
  afterEach(() => vi.useRealTimers());

  /** Plays the session's segments into the transcript as they would arrive; returns the cards. */
  function replay(session: CorpusSession) {
    const app = createAppStore();
    app.setState({ session: snapshot("active"), settings: defaultSettings() });
    const transcript = createTranscriptStore();
    const sessionId = snapshot("active").id!;
    transcript.setState({ sessionId });
    const answers = createAnswersStore(() => Date.now());
    const stop = watchQuestions({ app, transcript, answers });

    let now = 0;
    session.segments.forEach((s, i) => {
      const arrival = s.endMs + TRANSCRIPTION_DELAY_MS;
      vi.advanceTimersByTime(arrival - now);
      now = arrival;
      const segment = { id: `seg-${i}`, sessionId, confidence: 0.9, corrected: false, ...s };
      transcript.getState().handle({ kind: "segment", segment });
    });
    vi.advanceTimersByTime(10_000);
    stop();
    return answers.getState().cards;
  }

  it.each(sessions.map((s) => [s.name, s] as const))("%s: one card per question, none merged into the next", (_, session) => {
    const cards = replay(session);
    const interviewer = session.segments.filter((s) => s.source === "systemAudio");
    const asked = new Map<string, string[]>();
    for (const s of interviewer) if (s.question) asked.set(s.question, [...(asked.get(s.question) ?? []), s.text]);

    // Each card holds the whole of exactly one question, and nothing said after it.
    const cardQuestions = cards.map((card) =>
      [...asked].filter(([, texts]) => texts.some((t) => card.question.includes(t))).map(([id]) => id),
    );
    expect(cardQuestions).toEqual([...asked.keys()].map((id) => [id]));
    cards.forEach((card, i) => {
      const id = cardQuestions[i][0];
      for (const text of asked.get(id)!) expect(card.question).toContain(text);
      const lastPart = interviewer.map((s) => s.question).lastIndexOf(id);
      for (const later of interviewer.slice(lastPart + 1)) expect(card.question).not.toContain(later.text);
    });
  });
});
