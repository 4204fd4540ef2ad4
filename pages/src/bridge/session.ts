import { invoke } from "./client";
import type { SessionMode, SessionSnapshot } from "./types";

export const getSession = () => invoke<SessionSnapshot>("get_session");
export const startSession = (mode: SessionMode) => invoke<SessionSnapshot>("start_session", { mode });
export const pauseSession = () => invoke<SessionSnapshot>("pause_session");
export const resumeSession = () => invoke<SessionSnapshot>("resume_session");
export const endSession = () => invoke<SessionSnapshot>("end_session");
