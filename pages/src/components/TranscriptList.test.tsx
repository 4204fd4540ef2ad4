import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { TranscriptSegment } from "../bridge";
import { installTestTransport, type TestTransport } from "../bridge/testTransport";
import { TranscriptList } from "./TranscriptList";

function seg(extra: Partial<TranscriptSegment> = {}): TranscriptSegment {
  return {
    id: "seg-1",
    sessionId: "s-1",
    source: "systemAudio",
    startMs: 61_000,
    endMs: 63_000,
    text: "Tell me about yourself",
    confidence: 0.95,
    corrected: false,
    ...extra,
  };
}

let bridge: TestTransport;

beforeEach(() => {
  bridge = installTestTransport().on("update_transcript_segment", ({ id, text }) =>
    seg({ id: id as string, text: (text as string).trim(), corrected: true }),
  );
});

function renderList(segments: TranscriptSegment[]) {
  const saved = vi.fn();
  const view = render(<TranscriptList segments={segments} empty="Nothing yet." onSegmentSaved={saved} />);
  return { saved, rerender: (next: TranscriptSegment[]) => view.rerender(<TranscriptList segments={next} empty="Nothing yet." onSegmentSaved={saved} />) };
}

describe("lines", () => {
  it("shows the empty text without segments", () => {
    renderList([]);
    expect(screen.getByText("Nothing yet.")).toBeTruthy();
  });

  it("shows time, source badge and text, marking unsure lines until they are corrected", () => {
    const { rerender } = renderList([
      seg({ confidence: 0.55 }),
      seg({ id: "seg-2", source: "microphone", startMs: 3_723_000, text: "I build things", confidence: null }),
    ]);
    const lines = screen.getAllByRole("listitem");
    expect(lines[0].textContent).toBe("01:01SystemTell me about yourself");
    expect(lines[1].textContent).toBe("1:02:03MicI build things");
    expect(screen.getByLabelText("From your speakers")).toBeTruthy();
    expect(screen.getByLabelText("From your microphone")).toBeTruthy();
    const unsure = screen.getByRole("button", { name: "Low confidence, edit transcript" });
    expect(unsure.className).toContain("low-confidence");
    expect(screen.getByRole("button", { name: "Edit transcript" }).className).not.toContain("low-confidence");

    rerender([seg({ confidence: 0.55, corrected: true, text: "Tell me about yourself, please" })]);
    const corrected = screen.getByRole("button", { name: "Edit transcript" });
    expect(corrected.className).not.toContain("low-confidence");
    expect(corrected.textContent).toBe("Tell me about yourself, please (edited)");
  });
});

describe("correcting a line", () => {
  const openEditor = async () => {
    await userEvent.click(screen.getByRole("button", { name: "Edit transcript" }));
    const field = screen.getByRole("textbox", { name: "Edit transcript line" }) as HTMLTextAreaElement;
    expect(document.activeElement).toBe(field);
    return field;
  };

  it("saves the text as typed on Enter and hands back the stored line", async () => {
    const { saved } = renderList([seg()]);
    const field = await openEditor();
    await userEvent.clear(field);
    await userEvent.type(field, "  Tell me about your last role {Enter}");
    expect(bridge.callsOf("update_transcript_segment")).toEqual([
      { id: "seg-1", text: "  Tell me about your last role " },
    ]);
    expect(saved).toHaveBeenCalledWith(seg({ text: "Tell me about your last role", corrected: true }));
    expect(screen.queryByRole("textbox")).toBeNull();
  });

  it("saves when the field loses focus", async () => {
    const { saved } = renderList([seg()]);
    const field = await openEditor();
    await userEvent.type(field, " today");
    await act(async () => field.blur());
    expect(bridge.callsOf("update_transcript_segment")).toEqual([{ id: "seg-1", text: "Tell me about yourself today" }]);
    expect(saved).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["Escape after an edit", "{Escape}", "changed"],
    ["Enter with only white space added", "{Enter}", "   "],
  ])("%s closes without a call", async (_case, key, typed) => {
    const { saved } = renderList([seg()]);
    const field = await openEditor();
    if (typed.trim() === "") await userEvent.type(field, `{Home}${typed}{End}${typed}`);
    else await userEvent.type(field, typed);
    await userEvent.keyboard(key);
    expect(screen.queryByRole("textbox")).toBeNull();
    expect(screen.getByRole("button", { name: "Edit transcript" }).textContent).toBe("Tell me about yourself");
    expect(bridge.calls).toEqual([]);
    expect(saved).not.toHaveBeenCalled();
  });

  it("keeps the editor open with the backend's message when saving fails", async () => {
    bridge.on("update_transcript_segment", () => {
      throw "Transcript text can't be empty.";
    });
    const { saved } = renderList([seg()]);
    const field = await openEditor();
    await userEvent.clear(field);
    await userEvent.keyboard("{Enter}");
    expect(screen.getByText("Transcript text can't be empty.")).toBeTruthy();
    expect(screen.getByRole("textbox", { name: "Edit transcript line" })).toBeTruthy();
    expect(saved).not.toHaveBeenCalled();
  });
});

it("follows the end of the list as lines are added", () => {
  const segments = [seg()];
  const { rerender } = renderList(segments);
  const list = screen.getByRole("list");
  Object.defineProperty(list, "scrollHeight", { configurable: true, value: 800 });
  rerender([...segments, seg({ id: "seg-2", startMs: 70_000 })]);
  expect(list.scrollTop).toBe(800);
});

it("keeps following a full list, where a new line pushes the oldest out", () => {
  const { rerender } = renderList([seg({ id: "seg-1" }), seg({ id: "seg-2", startMs: 70_000 })]);
  const list = screen.getByRole("list");
  Object.defineProperty(list, "scrollHeight", { configurable: true, value: 800 });
  list.scrollTop = 0;
  rerender([seg({ id: "seg-2", startMs: 70_000 }), seg({ id: "seg-3", startMs: 80_000 })]);
  expect(list.scrollTop).toBe(800);
});
