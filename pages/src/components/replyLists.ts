// Members of service replies and stored records, read defensively: a member that isn't what the page
// expects counts as empty rather than breaking the view.

export function listOf<T>(value: T[] | null | undefined): T[];
export function listOf<T = unknown>(value: unknown): T[];
export function listOf(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

export const textsOf = (value: unknown): string[] =>
  listOf<unknown>(value).filter((v): v is string => typeof v === "string");

export const recordsOf = <T>(value: unknown): T[] =>
  listOf<unknown>(value).filter((v): v is T => v !== null && typeof v === "object");

export const textOf = (value: unknown): string => (typeof value === "string" ? value : "");
