// What the dashboard counts: knowledge documents on this PC.
import { invoke } from "./client";

export const listKnowledge = () => invoke<{ id: string }[]>("list_knowledge");
