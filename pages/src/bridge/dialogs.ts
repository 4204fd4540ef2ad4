// Native file dialogs: the desktop host shows the platform's open and save pickers; the browser
// host answers them from the paths a test queued. Each resolves with the chosen absolute path, or
// null when the user cancelled.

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

// FIXME: the hosts' dialog facility replaces these placeholders.
export async function openFileDialog(_options: OpenDialogOptions): Promise<string | null> {
  return null;
}

export async function saveFileDialog(_options: SaveDialogOptions): Promise<string | null> {
  return null;
}
