/*
 * Reads the default screen's size over a short-lived X connection; no display gives nullopt, and
 * the connection is closed before returning.
 */
#include <X11/Xlib.h>

#include "platform/screen_metrics.h"

namespace orvane::platform {

std::optional<ScreenSize> primary_screen_size() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  int screen = DefaultScreen(display);
  ScreenSize size{DisplayWidth(display, screen), DisplayHeight(display, screen)};
  XCloseDisplay(display);
  return size;
}

}  // namespace orvane::platform
