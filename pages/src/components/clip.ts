/** Cuts a text to `max` characters, counting characters as the backend does (code points, not UTF-16 units). */
export function clip(text: string, max: number): string {
  const chars = Array.from(text);
  return chars.length <= max ? text : chars.slice(0, max).join("");
}
