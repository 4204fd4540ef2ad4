// The knowledge base: notes and documents the live copilot picks passages from for each question.
import { useCallback, useEffect, useState } from "react";
import { dialogs, knowledgeApi, resumeApi } from "../../bridge";
import type { KnowledgeEntry } from "../../bridge/knowledge";
import { clip } from "../../components/clip";
import { messageOf } from "../../components/messageOf";
import { useSingleAction } from "../../components/singleAction";
import { useAppStore } from "../../stores/appStore";
import { canAddNote, entryLine, factsLine, isDocument, NOTE_TITLE_LIMIT } from "./knowledgeRules";
import { ErrorLine } from "../../components/ErrorLine";
import "../prep.css";
import "./knowledge.css";
import { DeleteButton } from "../../components/DeleteButton";
import { PageHeader } from "../../components/PageHeader";
import { Spinner } from "../../components/Spinner";

const NOTE_PLACEHOLDER =
  "Write or paste notes. Separate topics with a blank line so each is found on its own.\n\nConflict story: At Acme I disagreed with my lead about…";

export default function KnowledgePage() {
  const setPage = useAppStore((s) => s.setPage);
  const [entries, setEntries] = useState<KnowledgeEntry[] | null>(null);
  const [facts, setFacts] = useState<number | null>(null);
  const [title, setTitle] = useState("");
  const [text, setText] = useState("");
  // Adding runs one change at a time, deleting one entry at a time; both fail into the same line.
  const { busy, error, setError, run } = useSingleAction<"import" | "note">();
  const deletion = useSingleAction<string>(setError);

  const reload = useCallback(() => {
    knowledgeApi.listKnowledge().then(setEntries, (e: unknown) => setError(messageOf(e)));
    // Without a profile the card still says how many facts there are: none.
    resumeApi.getProfile().then(
      (p) => setFacts(Array.isArray(p?.facts) ? p.facts.length : 0),
      () => setFacts((n) => n ?? 0),
    );
  }, [setError]);

  useEffect(reload, [reload]);

  // The list reloads after each change that went through.
  const importDocument = () =>
    run("import", async () => {
      const path = await dialogs.openFileDialog({
        filters: [{ name: "Document", extensions: ["pdf", "docx", "txt", "md"] }],
      });
      if (path === null) return;
      await knowledgeApi.importKnowledge(path);
      reload();
    });

  const addNote = () =>
    run("note", async () => {
      if (!canAddNote(title, text)) return;
      await knowledgeApi.addKnowledgeNote(title, text);
      setTitle("");
      setText("");
      reload();
    });

  const remove = (entry: KnowledgeEntry) =>
    deletion.run(entry.id, async () => {
      await knowledgeApi.deleteKnowledge(entry.id);
      reload();
    });

  return (
    <div className="knowledge-page">
      <PageHeader
        title="Knowledge Base"
        line={
          <>
            The copilot answers from what you put here: your resume facts, prepared stories, project notes, study notes
            and the job description. For each question it picks the few passages that match best. Everything is stored
            on this PC; only the matching passages are sent with a question.
          </>
        }
      />
      <ErrorLine message={error} />
      <section className="card facts-card" aria-label="Resume facts">
        <div>
          <h2>Resume facts</h2>
          <p className="muted">{facts === null ? "Loading…" : factsLine(facts)}</p>
        </div>
        <div className="button-row">
          <button type="button" className="secondary" onClick={() => setPage("resume")}>
            Manage resume
          </button>
          <button type="button" className="secondary" onClick={() => setPage("job")}>
            Jobs
          </button>
        </div>
      </section>
      <section className="card add-knowledge" aria-label="Add to the knowledge base">
        <h2>Add to the knowledge base</h2>
        <div>
          <button type="button" className="secondary" disabled={busy !== null} onClick={() => void importDocument()}>
            <Spinner on={busy === "import"} />
            Import document (PDF, DOCX, TXT, MD)
          </button>
        </div>
        <input
          type="text"
          aria-label="Note title"
          placeholder="Title, e.g. 'STAR stories' or 'Payments service design'"
          value={title}
          onChange={(e) => setTitle(clip(e.target.value, NOTE_TITLE_LIMIT))}
        />
        <textarea
          aria-label="Note text"
          rows={6}
          placeholder={NOTE_PLACEHOLDER}
          value={text}
          onChange={(e) => setText(e.target.value)}
        />
        <div>
          <button
            type="button"
            className="primary"
            disabled={busy !== null || !canAddNote(title, text)}
            onClick={() => void addNote()}
          >
            <Spinner on={busy === "note"} />
            Add note
          </button>
        </div>
      </section>
      <section className="knowledge-list-section" aria-label="Documents and notes">
        <h2>{entries === null ? "Documents and notes" : `Documents and notes (${entries.length})`}</h2>
        {entries === null ? (
          error ? null : <p className="muted">Loading…</p>
        ) : entries.length === 0 ? (
          <p className="muted">Nothing added yet.</p>
        ) : (
          <ul className="knowledge-list">
            {entries.map((entry) => (
              <li key={entry.id} className="card knowledge-entry">
                <span className="entry-icon" title={isDocument(entry) ? "Document" : "Note"}>
                  {isDocument(entry) ? <DocumentIcon /> : <NoteIcon />}
                </span>
                <div className="entry-text">
                  <h3>{entry.title}</h3>
                  <p className="muted">{entryLine(entry)}</p>
                  <p className="entry-preview">{entry.preview}</p>
                </div>
                <DeleteButton
                  label={`Delete ${entry.title}`}
                  disabled={deletion.busy !== null}
                  onClick={() => void remove(entry)}
                />
              </li>
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}

const iconProps = {
  width: 18,
  height: 18,
  viewBox: "0 0 24 24",
  fill: "none",
  stroke: "currentColor",
  strokeWidth: 2,
  "aria-hidden": true,
} as const;

const DocumentIcon = () => (
  <svg {...iconProps} data-icon="document">
    <path d="M14 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8z" />
    <path d="M14 2v6h6M8 13h8M8 17h8" />
  </svg>
);

const NoteIcon = () => (
  <svg {...iconProps} data-icon="note">
    <path d="M12 20h9M16.5 3.5a2.1 2.1 0 0 1 3 3L7 19l-4 1 1-4z" />
  </svg>
);
