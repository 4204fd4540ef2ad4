// The career store (JSON values kept on this PC and mirrored to the account), the service proxy
// the career pages use to reach "/api/..." paths with the account token, and their saved files.
import { invoke } from "./client";

/** The stored value of `key`, or null when there is none. */
export const getStore = <T>(key: string) => invoke<T | null>("get_career_store", { key });
export const saveStore = (key: string, value: unknown) => invoke<null>("save_career_store", { key, value });

export const get = <T>(path: string) => invoke<T>("career_api_get", { path });
export const post = <T>(path: string, body: unknown) => invoke<T>("career_api_post", { path, body });
export const put = <T>(path: string, body: unknown) => invoke<T>("career_api_put", { path, body });
export const del = <T>(path: string) => invoke<T>("career_api_delete", { path });
/** POSTs `body` and writes the reply to `savePath`; resolves with the number of bytes written. */
export const download = (path: string, body: unknown, savePath: string) =>
  invoke<number>("career_api_download", { path, body, savePath });
/** Writes `text` (UTF-8) to `path`, a file the user chose; resolves with the number of bytes written. */
export const saveTextFile = (path: string, text: string) => invoke<number>("save_text_file", { path, text });
