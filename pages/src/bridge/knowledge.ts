// The local knowledge base the live copilot answers from: notes and imported documents.
import { invoke } from "./client";

export interface KnowledgeEntry {
  id: string;
  title: string;
  /** "file" for an imported document, "note" otherwise. */
  source: string;
  chars: number;
  chunks: number;
  createdAtMs: number;
  preview: string;
}

/** Every entry, newest first. */
export const listKnowledge = () => invoke<KnowledgeEntry[]>("list_knowledge");
export const importKnowledge = (path: string) => invoke<KnowledgeEntry>("import_knowledge", { path });
export const addKnowledgeNote = (title: string, text: string) =>
  invoke<KnowledgeEntry>("add_knowledge_note", { title, text });
export const deleteKnowledge = (id: string) => invoke<null>("delete_knowledge", { id });
