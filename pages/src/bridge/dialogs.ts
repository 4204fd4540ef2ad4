// Native file dialogs: the desktop host shows the platform's open and save pickers; the browser
// host answers them from the paths a test queued. Each resolves with the chosen absolute path, or
// null when the user cancelled.
import { shell } from "./client";

export interface FileFilter {
  /** The filter's name as the dialog shows it, e.g. "Resume". */
  name: string;
  /** Extensions without the dot, e.g. ["pdf", "docx"]. */
  extensions: string[];
}

export interface OpenDialogOptions {
  filters: FileFilter[];
}

export interface SaveDialogOptions {
  /** The proposed file name, e.g. "resume-orvane.pdf". */
  defaultName: string;
  filters: FileFilter[];
}

const chosenPath = (value: unknown) => (typeof value === "string" && value !== "" ? value : null);

export async function openFileDialog(options: OpenDialogOptions): Promise<string | null> {
  return chosenPath(await shell("open_file_dialog", { filters: options.filters }));
}

export async function saveFileDialog(options: SaveDialogOptions): Promise<string | null> {
  return chosenPath(await shell("save_file_dialog", { defaultName: options.defaultName, filters: options.filters }));
}
