import type { KeyboardEvent } from "react";

/** The key handler of a one-line field whose Enter adds what was typed, as its Add button does. */
export const onEnter = (add: () => void) => (e: KeyboardEvent) => {
  if (e.key === "Enter") {
    e.preventDefault();
    add();
  }
};
