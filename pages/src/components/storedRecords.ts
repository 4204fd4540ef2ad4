// Stored records read back defensively. A record that can't be read is left out and counted, so the
// page can say so once; members of the wrong type read as empty, as in service replies.
export interface StoredRead<T> {
  value: T;
  skipped: number;
}

export type StoredReader<T> = (stored: unknown) => StoredRead<T>;

export const isRecord = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === "object" && !Array.isArray(value);

export const textOr = <D>(value: unknown, otherwise: D): string | D => (typeof value === "string" ? value : otherwise);

export const numberOr = <D>(value: unknown, otherwise: D): number | D =>
  typeof value === "number" && Number.isFinite(value) ? value : otherwise;

// The range a JavaScript date can hold; a time beyond it can't be formatted.
const MAX_TIME_MS = 8.64e15;

/** A time in milliseconds that can be shown as a date. */
export const timeOr = <D>(value: unknown, otherwise: D): number | D =>
  typeof value === "number" && Math.abs(value) <= MAX_TIME_MS ? value : otherwise;

/**
 * A stored list read record by record. `readOne` gives null for a record it can't read and may call
 * `skip` for each part of a record it left out. Nothing stored is an empty list; a value that isn't
 * a list counts as one record left out.
 */
export function readRecords<T>(stored: unknown, readOne: (value: unknown, skip: () => void) => T | null): StoredRead<T[]> {
  if (stored === null || stored === undefined) return { value: [], skipped: 0 };
  if (!Array.isArray(stored)) return { value: [], skipped: 1 };
  let skipped = 0;
  const skip = () => {
    skipped += 1;
  };
  const value: T[] = [];
  for (const item of stored) {
    const record = readOne(item, skip);
    if (record === null) skip();
    else value.push(record);
  }
  return { value, skipped };
}
