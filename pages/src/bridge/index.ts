export { invoke, listen, windowLabel, hostPlatform, setTransport, commandErrorMessage } from "./client";
export * as settingsApi from "./settings";
export * as sessionApi from "./session";
export * as windowsApi from "./windows";
export * as audioApi from "./audio";
export * as events from "./events";
export type * from "./types";
