// The three technical assistants: their choices, request bodies and the rule for asking.

export type AssistantTab = "coding" | "sql" | "system_design";

export const TABS: { id: AssistantTab; label: string }[] = [
  { id: "coding", label: "Coding Assistant" },
  { id: "sql", label: "SQL Assistant" },
  { id: "system_design", label: "System Design" },
];

export const isAssistantTab = (page: string): page is AssistantTab => TABS.some((t) => t.id === page);

export const LANGUAGES = ["TypeScript", "Python", "Java", "C++", "Go", "Rust", "C#", "JavaScript"];
export const DIALECTS = ["PostgreSQL", "MySQL", "Snowflake", "BigQuery", "SQLite", "SQL Server"];
export const SCALES = ["Startup / Mid-Scale", "High-Growth (10M+ DAU)", "Planet-Scale (100M+ DAU)"];

export const MIN_PROMPT_CHARS = 10;

/** A request can go once its main text has 10 characters after trimming (counted as code points). */
export const canAsk = (mainText: string, running: boolean) =>
  !running && [...mainText.trim()].length >= MIN_PROMPT_CHARS;

/** Each tab's inputs: the main text, the optional text and the choice. */
export interface TabInputs {
  main: string;
  extra: string;
  choice: string;
}

export const DEFAULT_INPUTS: Record<AssistantTab, TabInputs> = {
  coding: { main: "", extra: "", choice: "TypeScript" },
  sql: { main: "", extra: "", choice: "PostgreSQL" },
  system_design: { main: "", extra: "", choice: "High-Growth (10M+ DAU)" },
};

const optional = (name: string, text: string) => (text.trim() === "" ? {} : { [name]: text });

/** The body of a tab's request; optional texts are left out when empty. */
export function assistantRequest(tab: AssistantTab, inputs: TabInputs): Record<string, unknown> {
  switch (tab) {
    case "coding":
      return { problemStatement: inputs.main, language: inputs.choice, ...optional("candidateAttempt", inputs.extra) };
    case "sql":
      return { question: inputs.main, dialect: inputs.choice, ...optional("schemaContext", inputs.extra) };
    case "system_design":
      return { prompt: inputs.main, scaleLevel: inputs.choice, ...optional("focusAreas", inputs.extra) };
  }
}
