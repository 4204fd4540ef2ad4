import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { invoke } from "../bridge";
import { installTestTransport } from "../bridge/testTransport";
import { useSingleAction } from "./singleAction";

/** A promise the test settles by hand. */
function gate() {
  let open!: () => void;
  let fail!: (reason: unknown) => void;
  const promise = new Promise<void>((resolve, reject) => {
    open = resolve;
    fail = reject;
  });
  return { promise, open, fail };
}

describe("useSingleAction", () => {
  it("starts one action for two calls in the same tick and shows which one runs", async () => {
    const { result } = renderHook(() => useSingleAction<"save" | "read">());
    const first = gate();
    const save = vi.fn(() => first.promise);
    const read = vi.fn(() => Promise.resolve());

    let runs: Promise<boolean>[] = [];
    act(() => {
      // Both calls see the state of the same render.
      const { run } = result.current;
      runs = [run("save", save), run("read", read)];
    });
    expect(await runs[1]).toBe(false);
    expect(save).toHaveBeenCalledTimes(1);
    expect(read).not.toHaveBeenCalled();
    expect(result.current.busy).toBe("save");

    await act(async () => first.open());
    expect(await runs[0]).toBe(true);
    expect(result.current.busy).toBeNull();

    // Once the first has ended the next one goes through.
    await act(async () => {
      expect(await result.current.run("read", read)).toBe(true);
    });
    expect(read).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["a throwing action", () => {
      throw new Error("Give it a title of up to 200 characters.");
    }, "Give it a title of up to 200 characters."],
    ["a failing command", () => invoke("save_fact"), "Database error: disk I/O error"],
    ["a rejection that is not an Error", () => Promise.reject("Not signed in."), "Not signed in."],
  ])("%s shows its sentence and ends busy", async (_name, work, sentence) => {
    installTestTransport().on("save_fact", () => {
      throw "Database error: disk I/O error";
    });
    const { result } = renderHook(() => useSingleAction<"save">());
    await act(async () => {
      expect(await result.current.run("save", work)).toBe(false);
    });
    expect(result.current.error).toBe(sentence);
    expect(result.current.busy).toBeNull();

    // Not stuck: the next action runs, and its start clears the old sentence.
    const next = gate();
    let done!: Promise<boolean>;
    act(() => {
      done = result.current.run("save", () => next.promise);
    });
    expect(result.current.error).toBeNull();
    expect(result.current.busy).toBe("save");
    await act(async () => next.open());
    expect(await done).toBe(true);
  });

  it("sends failures and clears to a shared alert line instead of its own", async () => {
    const shown = vi.fn();
    const { result } = renderHook(() => useSingleAction<"delete">(shown));
    await act(async () => {
      await result.current.run("delete", () => Promise.reject(new Error("Not found.")));
    });
    expect(shown.mock.calls).toEqual([[null], ["Not found."]]);
    expect(result.current.error).toBeNull();
    expect(result.current.setError).toBe(shown);
  });
});
