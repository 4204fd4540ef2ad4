// What the title bar's shield button says. The switch alone proves nothing: only a status the
// backend recorded as protected may be shown as "ON"; a shield the desktop could not (fully)
// apply is shown with its own label and the backend's explanation.
import type { ScreenShieldStatus } from "../bridge";

export type ShieldTone = "on" | "off" | "warning";

export interface ShieldButtonView {
  label: string;
  /** Tooltip and accessible description. */
  detail: string;
  tone: ShieldTone;
}

export function shieldButtonView(on: boolean, status: ScreenShieldStatus | null): ShieldButtonView {
  if (!on) return { label: "Screen Shield OFF", detail: "Screen Shield OFF (Visible in screen share)", tone: "off" };
  switch (status?.state) {
    case "protected":
      return { label: "Screen Shield ON", detail: "Screen Shield ON (Protected from screen capture)", tone: "on" };
    case "partial":
      return { label: "Screen Shield partly on", detail: status.detail, tone: "warning" };
    case "unavailable":
      return { label: "Screen Shield unavailable", detail: status.detail, tone: "warning" };
    default:
      // Switched on but no outcome recorded for it (or it could not be read).
      return {
        label: "Screen Shield unavailable",
        detail: "Orvane could not confirm the screen shield, so it may be visible in screen shares.",
        tone: "warning",
      };
  }
}
