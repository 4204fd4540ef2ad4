import { invoke } from "./client";

/**
 * The plain text of a PDF, DOCX, TXT or MD file the user chose, normalised (single spaces, at most
 * one blank line, at most 30 000 characters). Fails with a sentence to show as it is, e.g. "Choose a
 * PDF, DOCX or TXT file." or "That file is larger than 15 MB.".
 */
export const readDocument = (path: string) => invoke<string>("read_document", { path });
