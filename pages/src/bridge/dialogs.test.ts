import { afterEach, describe, expect, it, vi } from "vitest";
import { setTransport } from "./client";
import { openFileDialog, saveFileDialog } from "./dialogs";
import { browserTransport, desktopTransport } from "./transport";

afterEach(() => setTransport(null));

const resume = { name: "Resume", extensions: ["pdf", "docx", "txt", "md"] };

describe("file dialogs", () => {
  it("ask the desktop host with a shell message, not a command, and read its path or cancel", async () => {
    const posted: unknown[] = [];
    const replies: unknown[] = [{ ok: true, value: "/home/ada/cv.pdf" }, JSON.stringify({ ok: true, value: null })];
    const win = {
      webkit: { messageHandlers: { orvane: { postMessage: async (m: unknown) => (posted.push(m), replies.shift()) } } },
    } as unknown as Window;
    setTransport(desktopTransport(win));
    await expect(openFileDialog({ filters: [resume] })).resolves.toBe("/home/ada/cv.pdf");
    await expect(saveFileDialog({ defaultName: "cv-orvane.pdf", filters: [{ name: "PDF", extensions: ["pdf"] }] }))
      .resolves.toBeNull();
    expect(posted).toEqual([
      { shell: "open_file_dialog", args: { filters: [resume] } },
      {
        shell: "save_file_dialog",
        args: { defaultName: "cv-orvane.pdf", filters: [{ name: "PDF", extensions: ["pdf"] }] },
      },
    ]);
  });

  it("ask the browser host on /ipc/shell and pass its refusal on as the sentence", async () => {
    const fetchImpl = vi.fn(async () => new Response('{"ok":false,"error":"The dialog\'s filters must be a list."}'));
    setTransport(browserTransport({ search: "?token=t1&window=main" }, fetchImpl as unknown as typeof fetch));
    await expect(openFileDialog({ filters: [resume] })).rejects.toThrow("The dialog's filters must be a list.");
    const [url, init] = fetchImpl.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe("/ipc/shell");
    expect((init.headers as Record<string, string>)["X-Orvane-Token"]).toBe("t1");
    expect(JSON.parse(init.body as string)).toEqual({ window: "main", op: "open_file_dialog", args: { filters: [resume] } });
  });

  it.each([
    ["an empty path", ""],
    ["no value", undefined],
  ])("treat %s as cancelled", async (_case, value) => {
    const fetchImpl = async () => new Response(JSON.stringify({ ok: true, value }));
    setTransport(browserTransport({ search: "?token=t" }, fetchImpl as unknown as typeof fetch));
    await expect(openFileDialog({ filters: [] })).resolves.toBeNull();
  });
});
