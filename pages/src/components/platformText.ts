// Texts that name the operating system. Everything else reads the same on every platform.
import type { Platform } from "../bridge";

const systemName = (p: Platform) => (p === "windows" ? "Windows" : "system");

export const matchSystemLabel = (p: Platform) => (p === "windows" ? "Match Windows" : "Match system");
export const systemDefaultLabel = (p: Platform) => (p === "windows" ? "Windows default" : "System default");
export const disconnectedDeviceText = (p: Platform) =>
  `This device isn't connected; the ${systemName(p)} default will be used.`;
export const microphoneSettingsHint = (p: Platform) =>
  p === "windows" ? "Check Windows microphone privacy settings." : "Check the system's microphone settings.";
