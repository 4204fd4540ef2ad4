import { useEffect } from "react";
import type { Theme } from "../bridge";

const DARK_QUERY = "(prefers-color-scheme: dark)";

/** Keeps the "dark" class on the document element in line with the theme setting. */
export function useTheme(theme: Theme | undefined, root: HTMLElement = document.documentElement): void {
  useEffect(() => {
    const apply = (dark: boolean) => root.classList.toggle("dark", dark);
    if (theme === "dark" || theme === "light") {
      apply(theme === "dark");
      return;
    }
    // "system", and also before the settings have loaded.
    const query = typeof window.matchMedia === "function" ? window.matchMedia(DARK_QUERY) : null;
    apply(query?.matches ?? false);
    if (!query) return;
    const onChange = (e: MediaQueryListEvent) => apply(e.matches);
    query.addEventListener("change", onChange);
    return () => query.removeEventListener("change", onChange);
  }, [theme, root]);
}
