// Support & Help: the service's help articles and a question box that asks the assistant or sends
// the message to the Orvane team.
import { useState } from "react";
import { supportApi } from "../../bridge";
import { useSingleAction } from "../../components/singleAction";
import { ErrorLine } from "../../components/ErrorLine";
import "../career.css";
import { useReadOnMount } from "../../components/readOnMount";
import { Spinner } from "../../components/Spinner";

export const MESSAGE_LIMIT = 2000;
const MAX_ARTICLES = 20;

interface Article {
  id?: string;
  title?: string;
  body?: string;
  content?: string;
}

/** At most 20 articles from the reply; anything that isn't a list of articles shows none. */
export function articlesOf(reply: unknown): Article[] {
  const list = (reply as { articles?: unknown } | null)?.articles;
  return Array.isArray(list) ? (list.filter((a) => a && typeof a === "object") as Article[]).slice(0, MAX_ARTICLES) : [];
}

export const canSend = (message: string) => message.trim().length >= 3;

export default function SupportPage() {
  const [articles, setArticles] = useState<Article[]>([]);
  const [message, setMessage] = useState("");
  const { busy, error, run } = useSingleAction<"ask" | "send">();
  const [reply, setReply] = useState<string | null>(null);

  useReadOnMount(supportApi.helpArticles, (r) => setArticles(articlesOf(r)));

  const submit = async (escalate: boolean) => {
    if (!canSend(message)) return;
    await run(escalate ? "send" : "ask", async () => {
      setReply(null);
      const answer = await supportApi.askSupport(message.trim(), escalate);
      setReply(typeof answer?.reply === "string" ? answer.reply : "");
    });
  };

  const disabled = busy !== null || !canSend(message);
  return (
    <div className="support-page career-page">
      <header className="page-header">
        <h1>Support & Help</h1>
      </header>
      {articles.length > 0 ? (
        <section className="card" aria-label="Help articles">
          <h2>Help articles</h2>
          {articles.map((a, i) => (
            <details key={a.id ?? i} className="article">
              <summary>{a.title ?? ""}</summary>
              <p className="prewrap">{a.body ?? a.content ?? ""}</p>
            </details>
          ))}
        </section>
      ) : null}
      <section className="card">
        <textarea
          aria-label="Your question"
          placeholder="Describe your question or problem"
          maxLength={MESSAGE_LIMIT}
          rows={5}
          value={message}
          onChange={(e) => setMessage(e.target.value)}
        />
        <div className="button-row">
          <button type="button" className="primary" disabled={disabled} onClick={() => void submit(false)}>
            <Spinner on={busy === "ask"} />
            Ask
          </button>
          <button type="button" disabled={disabled} onClick={() => void submit(true)}>
            <Spinner on={busy === "send"} />
            Send to the Orvane team
          </button>
        </div>
        <ErrorLine message={error} />
        {reply !== null ? (
          <p className="support-reply prewrap" aria-label="Reply">
            {reply}
          </p>
        ) : null}
      </section>
    </div>
  );
}
