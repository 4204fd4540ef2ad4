import { act } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import type { PipelineEvent, TranscriptSegment } from "../bridge";
import { deferred, installTestTransport, type TestTransport } from "../bridge/testTransport";
import { applyPipelineEvent, emptyTranscript, FALLING_BEHIND, insertSegments, MAX_SEGMENTS } from "./transcript";
import { createTranscriptStore } from "./transcriptStore";

const SESSION = "s-1";

function seg(id: string, startMs: number, extra: Partial<TranscriptSegment> = {}): TranscriptSegment {
  return {
    id,
    sessionId: SESSION,
    source: "systemAudio",
    startMs,
    endMs: startMs + 900,
    text: `line ${id}`,
    confidence: 0.9,
    corrected: false,
    ...extra,
  };
}

const ids = (segments: TranscriptSegment[]) => segments.map((s) => s.id);

describe("inserting segments", () => {
  it("keeps the lines sorted by start, however they arrive", () => {
    let list: TranscriptSegment[] = [];
    for (const s of [seg("c", 3000), seg("a", 1000), seg("d", 4000), seg("b", 2000)]) list = insertSegments(list, [s]);
    expect(ids(list)).toEqual(["a", "b", "c", "d"]);
  });

  it("ignores an id it already holds, even with other text", () => {
    const list = insertSegments([], [seg("a", 1000)]);
    expect(insertSegments(list, [seg("a", 5000, { text: "other" })])).toBe(list);
  });

  it("keeps the latest 500 lines, dropping the earliest", () => {
    const full = insertSegments([], Array.from({ length: MAX_SEGMENTS }, (_, i) => seg(`s${i}`, i * 1000)));
    expect(full).toHaveLength(MAX_SEGMENTS);
    const next = insertSegments(full, [seg("late", MAX_SEGMENTS * 1000)]);
    expect(next).toHaveLength(MAX_SEGMENTS);
    expect(next[0].id).toBe("s1");
    expect(next.at(-1)!.id).toBe("late");
  });
});

describe("pipeline events", () => {
  const following = () => ({ ...emptyTranscript(), sessionId: SESSION });

  it("takes segments of its own session only", () => {
    let data = applyPipelineEvent(following(), { kind: "segment", segment: seg("a", 10) });
    data = applyPipelineEvent(data, { kind: "segment", segment: seg("x", 5, { sessionId: "other" }) });
    expect(ids(data.segments)).toEqual(["a"]);
  });

  it.each<[string, PipelineEvent[], Partial<ReturnType<typeof emptyTranscript>>]>([
    ["a level", [{ kind: "level", source: "microphone", rms: 0.25 }], { levels: { microphone: 0.25, systemAudio: 0 } }],
    ["a level that isn't a number", [{ kind: "level", source: "systemAudio", rms: null }], { levels: { microphone: 0, systemAudio: 0 } }],
    ["the transcriber loading", [{ kind: "transcriberLoading", modelId: "Orvane Speech Engine" }], { transcriber: { status: "loading", modelId: "Orvane Speech Engine" } }],
    ["the transcriber ready", [{ kind: "transcriberReady", modelId: "Orvane Speech Engine", loadMs: 0 }], { transcriber: { status: "ready", modelId: "Orvane Speech Engine" } }],
    ["a transcriber failure", [{ kind: "transcriberFailed", message: "The service is down." }], { notices: ["The service is down."] }],
    [
      "failed sources",
      [
        { kind: "sourceFailed", source: "microphone", message: "unplugged" },
        { kind: "sourceFailed", source: "systemAudio", message: "gone" },
      ],
      { notices: ["Microphone stopped: unplugged", "System audio stopped: gone"] },
    ],
    [
      "two dropped segments",
      [
        { kind: "segmentDropped", source: "systemAudio" },
        { kind: "segmentDropped", source: "microphone" },
      ],
      { notices: [FALLING_BEHIND] },
    ],
  ])("%s", (_case, events, expected) => {
    const data = events.reduce(applyPipelineEvent, following());
    expect(data).toEqual({ ...following(), ...expected });
  });
});

describe("the store", () => {
  let bridge: TestTransport;
  beforeEach(() => {
    bridge = installTestTransport();
  });

  it("loads the transcript of the session it attaches to, keeping lines that arrived meanwhile", async () => {
    const reply = deferred<TranscriptSegment[]>();
    bridge.on("get_transcript", () => reply.promise);
    const store = createTranscriptStore();
    store.getState().handle({ kind: "transcriberReady", modelId: "m", loadMs: 0 });
    store.getState().attach(SESSION);
    store.getState().handle({ kind: "segment", segment: seg("live", 9000) });
    await act(async () => reply.resolve([seg("b", 2000), seg("a", 1000), seg("live", 9000)]));
    expect(bridge.callsOf("get_transcript")).toEqual([{ sessionId: SESSION }]);
    expect(ids(store.getState().segments)).toEqual(["a", "b", "live"]);
    expect(store.getState().transcriber).toEqual({ status: "ready", modelId: "m" });

    store.getState().attach(SESSION);
    expect(bridge.callsOf("get_transcript")).toHaveLength(1);
  });

  it("drops a transcript that arrives after the store moved to another session", async () => {
    const first = deferred<TranscriptSegment[]>();
    bridge.on("get_transcript", ({ sessionId }) => (sessionId === SESSION ? first.promise : []));
    const store = createTranscriptStore();
    store.getState().attach(SESSION);
    store.getState().handle({ kind: "segmentDropped", source: "systemAudio" });
    store.getState().attach("s-2");
    await act(async () => first.resolve([seg("a", 1000)]));
    expect(store.getState()).toMatchObject({ sessionId: "s-2", segments: [], notices: [] });
  });

  // A source that fails while a session starts is reported before the new session's id is known.
  describe("notices that arrive before their session is attached", () => {
    const micFailed: PipelineEvent = { kind: "sourceFailed", source: "microphone", message: "No microphone found." };

    it("keeps them for the session that follows no session", () => {
      const store = createTranscriptStore();
      store.getState().handle(micFailed);
      store.getState().attach("s-2", true);
      expect(store.getState().notices).toEqual(["Microphone stopped: No microphone found."]);
    });

    it("keeps them for the session that follows an ended one, and drops the ended one's own", () => {
      const store = createTranscriptStore();
      store.getState().attach(SESSION, true);
      store.getState().handle({ kind: "transcriberFailed", message: "from the first session" });
      store.getState().attach(SESSION, false);
      store.getState().handle(micFailed);
      store.getState().attach("s-2", true);
      expect(store.getState().notices).toEqual(["Microphone stopped: No microphone found."]);
      // Once attached they belong to that session and go with it.
      store.getState().attach("s-3", true);
      expect(store.getState().notices).toEqual([]);
    });

    it("does not bring back one that was dismissed before the session arrived", () => {
      const store = createTranscriptStore();
      store.getState().attach(SESSION, true);
      store.getState().handle({ kind: "transcriberFailed", message: "from the first session" });
      store.getState().attach(SESSION, false);
      store.getState().handle(micFailed);
      store.getState().handle({ kind: "segmentDropped", source: "systemAudio" });
      store.getState().dismissNotice(1);
      store.getState().attach("s-2", true);
      expect(store.getState().notices).toEqual([FALLING_BEHIND]);
    });
  });

  it("shows a failed load as a notice that can be dismissed", async () => {
    bridge.on("get_transcript", () => {
      throw "Database error: disk I/O error";
    });
    const store = createTranscriptStore();
    store.getState().attach(SESSION);
    await act(async () => {});
    store.getState().handle({ kind: "transcriberFailed", message: "second" });
    expect(store.getState().notices).toEqual(["Could not load transcript: Database error: disk I/O error", "second"]);
    store.getState().dismissNotice(0);
    expect(store.getState().notices).toEqual(["second"]);
  });

  it("puts a corrected line in place of the old one", () => {
    const store = createTranscriptStore();
    store.setState({ sessionId: SESSION, segments: [seg("a", 1000), seg("b", 2000)] });
    store.getState().replaceSegment(seg("a", 1000, { text: "fixed", corrected: true }));
    expect(store.getState().segments.map((s) => s.text)).toEqual(["fixed", "line b"]);
  });
});
