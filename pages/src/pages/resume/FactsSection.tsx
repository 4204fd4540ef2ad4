// The facts answers are built from: extracted from the resume or added by the user, each editable.
import { useState } from "react";
import { resumeApi } from "../../bridge";
import type { Fact } from "../../bridge/resume";
import { messageOf } from "../../components/messageOf";
import { useSingleAction, type ShowError } from "../../components/singleAction";
import { FACT_KIND_LABELS, FACT_LIMIT } from "./resumeRules";
import { ErrorLine } from "../../components/ErrorLine";
import { DeleteButton } from "../../components/DeleteButton";
import { onEnter } from "../../components/onEnter";
import { Spinner } from "../../components/Spinner";

interface Props {
  facts: Fact[];
  /** Another resume action runs: adding waits for it. */
  busy: boolean;
  adding: boolean;
  /** Resolves true once the fact was saved. */
  onAdd(text: string): Promise<boolean>;
  onChanged(): Promise<void>;
  /** The page's alert line. */
  onError: ShowError;
}

export function FactsSection({ facts, busy, adding, onAdd, onChanged, onError }: Props) {
  const [newFact, setNewFact] = useState("");
  const [editing, setEditing] = useState<{ id: string; text: string; error: string | null } | null>(null);
  // Edits and deletes run one at a time; a failed delete shows in the page's alert line.
  const { busy: working, run } = useSingleAction<"edit" | "delete">(onError);

  const add = async () => {
    const text = newFact.trim();
    if (busy || text === "") return;
    if (await onAdd(text)) setNewFact("");
  };

  const saveEdit = (edit: NonNullable<typeof editing>, fact: Fact) =>
    run("edit", async () => {
      try {
        await resumeApi.saveFact(fact.id, fact.kind, edit.text);
      } catch (e) {
        // A refused edit shows under its own box.
        setEditing({ ...edit, error: messageOf(e) });
        return;
      }
      setEditing(null);
      await onChanged();
    });

  const remove = (fact: Fact) =>
    run("delete", async () => {
      await resumeApi.deleteFact(fact.id);
      await onChanged();
    });

  return (
    <section className="card" aria-label="Facts about you">
      <h2>Facts about you ({facts.length})</h2>
      {facts.length === 0 ? (
        <p className="muted">Import your resume and extract facts, or add your own below.</p>
      ) : (
        <ul className="plain-list">
          {facts.map((fact) => (
            <li key={fact.id} className="fact-row">
              <span className="kind-label">{FACT_KIND_LABELS[fact.kind] ?? fact.kind}</span>
              {editing?.id === fact.id ? (
                <div className="field" style={{ flex: 1 }}>
                  <textarea
                    aria-label="Fact text"
                    rows={2}
                    value={editing.text}
                    onChange={(e) => setEditing({ ...editing, text: e.target.value })}
                  />
                  <div className="button-row">
                    <button
                      type="button"
                      className="primary"
                      disabled={working !== null}
                      onClick={() => void saveEdit(editing, fact)}
                    >
                      Save
                    </button>
                    <button type="button" onClick={() => setEditing(null)}>
                      Cancel
                    </button>
                  </div>
                  <ErrorLine message={editing.error} />
                </div>
              ) : (
                <button
                  type="button"
                  className="fact-text"
                  onClick={() => setEditing({ id: fact.id, text: fact.text, error: null })}
                >
                  {fact.text}
                </button>
              )}
              <DeleteButton label="Delete fact" disabled={working !== null} onClick={() => void remove(fact)} />
            </li>
          ))}
        </ul>
      )}
      <div className="button-row">
        <input
          type="text"
          aria-label="New fact"
          placeholder="Add something that isn't on your resume, e.g. a result you're proud of"
          maxLength={FACT_LIMIT}
          value={newFact}
          onChange={(e) => setNewFact(e.target.value)}
          onKeyDown={onEnter(() => void add())}
        />
        <button type="button" disabled={busy || newFact.trim() === ""} aria-busy={adding} onClick={() => void add()}>
          <Spinner on={adding} />
          Add
        </button>
      </div>
      <p className="muted">Re-extracting replaces the resume facts but keeps the ones you added.</p>
    </section>
  );
}
