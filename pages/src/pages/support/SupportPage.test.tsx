import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { deferred, installTestTransport } from "../../bridge/testTransport";
import SupportPage from "./SupportPage";

async function renderPage() {
  render(<SupportPage />);
  await act(async () => {});
}

describe("support page", () => {
  it("lists at most 20 articles, body before content, and hides them when the read fails", async () => {
    const articles = Array.from({ length: 25 }, (_, i) => ({ id: `a${i}`, title: `Article ${i}`, content: `content ${i}` }));
    articles[0] = { id: "a0", title: "Article 0", body: "body 0", content: "ignored" } as (typeof articles)[0];
    installTestTransport().on("career_api_get", () => ({ articles }));
    await renderPage();
    expect(screen.getAllByText(/^Article \d+$/)).toHaveLength(20);
    expect(screen.getByText("body 0")).toBeTruthy();
    expect(screen.getByText("content 1")).toBeTruthy();

    installTestTransport().on("career_api_get", () => {
      throw "Connect your Orvane account on the Account page first.";
    });
    await act(async () => {
      render(<SupportPage />);
    });
    expect(screen.queryAllByRole("alert")).toHaveLength(0);
  });

  it("sends one message when Ask and Send land before the page re-renders", async () => {
    const bridge = installTestTransport()
      .on("career_api_get", () => ({ articles: [] }))
      .on("career_api_post", () => ({ reply: "Noted." }));
    await renderPage();
    await userEvent.type(screen.getByPlaceholderText("Describe your question or problem"), "No sound");
    const ask = screen.getByRole("button", { name: "Ask" });
    const send = screen.getByRole("button", { name: "Send to the Orvane team" });
    await act(async () => {
      ask.click();
      send.click();
    });
    expect(bridge.callsOf("career_api_post")).toEqual([{ path: "/api/support", body: { message: "No sound", escalate: false } }]);
    expect(screen.getByLabelText("Reply").textContent).toBe("Noted.");
  });

  it("sends the trimmed message once while busy, then shows the reply; a failure shows its sentence", async () => {
    const reply = deferred<unknown>();
    const bridge = installTestTransport()
      .on("career_api_get", () => ({ articles: [] }))
      .on("career_api_post", () => reply.promise);
    await renderPage();
    const box = screen.getByPlaceholderText("Describe your question or problem");
    const ask = screen.getByRole("button", { name: "Ask" });
    await userEvent.type(box, "  hi ");
    expect(ask).toHaveProperty("disabled", true); // "hi" is under 3 characters
    await userEvent.type(box, "!");
    await userEvent.click(ask);
    await userEvent.click(screen.getByRole("button", { name: "Send to the Orvane team" }));
    await act(async () => reply.resolve({ reply: "Try the audio article." }));
    expect(bridge.callsOf("career_api_post")).toEqual([{ path: "/api/support", body: { message: "hi !", escalate: false } }]);
    expect(screen.getByLabelText("Reply").textContent).toBe("Try the audio article.");

    bridge.on("career_api_post", () => {
      throw "The Orvane service is not reachable.";
    });
    await userEvent.click(screen.getByRole("button", { name: "Send to the Orvane team" }));
    expect((await screen.findByRole("alert")).textContent).toBe("The Orvane service is not reachable.");
    expect(bridge.callsOf("career_api_post")[1]).toEqual({ path: "/api/support", body: { message: "hi !", escalate: true } });
  });
});
