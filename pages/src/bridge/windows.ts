import { invoke, shell } from "./client";
import type { ScreenShieldStatus } from "./types";

export const showMain = () => invoke<null>("show_main");
export const hideMain = () => invoke<null>("hide_main");
export const toggleMain = () => invoke<boolean>("toggle_main");
export const closeMain = () => invoke<null>("close_main");
export const minimizeMain = () => invoke<null>("minimize_main");
export const toggleMaximizeMain = () => invoke<boolean>("toggle_maximize_main");
export const isMainMaximized = () => invoke<boolean>("is_main_maximized");
export const isMainVisible = () => invoke<boolean>("is_main_visible");
export const showCopilot = () => invoke<null>("show_copilot");
export const toggleCopilot = () => invoke<null>("toggle_copilot");
export const closeCopilot = () => invoke<null>("close_copilot");
export const toggleScreenShield = () => invoke<boolean>("toggle_screen_shield");
export const getScreenShield = () => invoke<boolean>("get_screen_shield");
/** Null until the shield has been applied to a window. */
export const getScreenShieldStatus = () => invoke<ScreenShieldStatus | null>("get_screen_shield_status");

/** The window shell's own operations on the calling window: the title bar's fallback when a command fails. */
export const windowShell = {
  minimize: () => shell<null>("minimize"),
  toggleMaximize: () => shell<boolean>("toggle_maximize"),
  close: () => shell<null>("close"),
};
