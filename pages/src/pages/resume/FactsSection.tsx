// The facts answers are built from: extracted from the resume or added by the user, each editable.
import { useState } from "react";
import { profileApi } from "../../bridge";
import type { Fact } from "../../bridge/profile";
import { CloseIcon } from "../../components/icons";
import { FACT_KIND_LABELS, FACT_LIMIT } from "./resumeRules";

interface Props {
  facts: Fact[];
  /** Another resume action runs: adding waits for it. */
  busy: boolean;
  adding: boolean;
  /** Resolves true once the fact was saved. */
  onAdd(text: string): Promise<boolean>;
  onChanged(): Promise<void>;
  onError(message: string): void;
}

export function FactsSection({ facts, busy, adding, onAdd, onChanged, onError }: Props) {
  const [newFact, setNewFact] = useState("");
  const [editing, setEditing] = useState<{ id: string; text: string; error: string | null } | null>(null);
  const [working, setWorking] = useState(false);

  const add = async () => {
    const text = newFact.trim();
    if (busy || text === "") return;
    if (await onAdd(text)) setNewFact("");
  };

  const saveEdit = async (fact: Fact) => {
    if (!editing || working) return;
    setWorking(true);
    try {
      await profileApi.saveFact(fact.id, fact.kind, editing.text);
      setEditing(null);
      await onChanged();
    } catch (e) {
      setEditing({ ...editing, error: (e as Error).message });
    } finally {
      setWorking(false);
    }
  };

  const remove = async (fact: Fact) => {
    if (working) return;
    setWorking(true);
    try {
      await profileApi.deleteFact(fact.id);
      await onChanged();
    } catch (e) {
      onError((e as Error).message);
    } finally {
      setWorking(false);
    }
  };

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
                    <button type="button" className="primary" disabled={working} onClick={() => void saveEdit(fact)}>
                      Save
                    </button>
                    <button type="button" onClick={() => setEditing(null)}>
                      Cancel
                    </button>
                  </div>
                  {editing.error ? (
                    <p className="error-text" role="alert">
                      {editing.error}
                    </p>
                  ) : null}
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
              <button
                type="button"
                className="icon-button"
                aria-label="Delete fact"
                disabled={working}
                onClick={() => void remove(fact)}
              >
                <CloseIcon />
              </button>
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
          onKeyDown={(e) => {
            if (e.key === "Enter") {
              e.preventDefault();
              void add();
            }
          }}
        />
        <button type="button" disabled={busy || newFact.trim() === ""} aria-busy={adding} onClick={() => void add()}>
          {adding ? <span className="spinner" aria-hidden="true" /> : null}
          Add
        </button>
      </div>
      <p className="muted">Re-extracting replaces the resume facts but keeps the ones you added.</p>
    </section>
  );
}
