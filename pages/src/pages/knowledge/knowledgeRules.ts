import type { KnowledgeEntry } from "../../bridge/knowledge";

export const NOTE_TITLE_LIMIT = 200;

export const factsLine = (n: number) => `${n} ${n === 1 ? "fact" : "facts"} from your resume and what you added`;

const addedFormat = new Intl.DateTimeFormat(undefined, { dateStyle: "medium" });

/** "{chars} characters · {chunks} passages · added {date}". */
export const entryLine = (entry: KnowledgeEntry) =>
  `${entry.chars} characters · ${entry.chunks} ${entry.chunks === 1 ? "passage" : "passages"} · added ${addedFormat.format(
    new Date(entry.createdAtMs),
  )}`;

export const canAddNote = (title: string, text: string) => title.trim() !== "" && text.trim() !== "";

export const isDocument = (entry: KnowledgeEntry) => entry.source === "file";
