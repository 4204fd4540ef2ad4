// Small actions the copilot header, panels and window keys share.
import { copilotApi, windowsApi } from "../../bridge";
import type { AnswerCard } from "../../copilot/answers";
import { answerText } from "../../copilot/answers";

/** Shows or hides the main window; returns whether it is visible afterwards. */
export async function toggleMainWindow(): Promise<boolean> {
  try {
    return await windowsApi.toggleMain();
  } catch {
    await windowsApi.showMain().catch(() => {});
    return true;
  }
}

export const hideThisWindow = () => copilotApi.hideWindow().catch(() => {});

/** Ends the session and hides the copilot; if the backend refuses, the window is at least hidden. */
export const closeCopilot = () => windowsApi.closeCopilot().catch(hideThisWindow);

/** The newest card that has an answer, by creation time. */
export function newestAnswered(cards: AnswerCard[]): AnswerCard | null {
  let newest: AnswerCard | null = null;
  for (const c of cards) {
    if (c.answer && answerText(c) !== "" && (newest === null || c.createdAt >= newest.createdAt)) newest = c;
  }
  return newest;
}

export async function copyText(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // Pages served without clipboard permission still copy through a selection.
    const area = document.createElement("textarea");
    area.value = text;
    area.setAttribute("readonly", "");
    area.style.position = "fixed";
    area.style.opacity = "0";
    document.body.appendChild(area);
    area.select();
    document.execCommand("copy");
    area.remove();
  }
}
