// The technical assistants (coding, SQL, system design), each answered by its own service path.
import * as career from "./careerService";

export type AssistantKind = "coding" | "sql" | "system_design";

const PATHS: Record<AssistantKind, string> = {
  coding: "/api/career/assistants/coding",
  sql: "/api/career/assistants/sql",
  system_design: "/api/career/assistants/system-design",
};

export const askAssistant = <T>(kind: AssistantKind, body: unknown) => career.post<T>(PATHS[kind], body);
