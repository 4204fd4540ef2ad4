#pragma once
// A second copy of the app (platform/app_instance.h) raises the first one's main window and exits.

namespace orvane::desktop {

// Xlib's locking, before any display is opened: GTK's connection and the hot-key thread's
// connection are used from different threads.
void init_x_threads();

// The client message a second start sends to the first one's main window.
inline constexpr const char* kRaiseMessage = "_ORVANE_RAISE";

// Finds the top-level window titled exactly `title` on the X display and asks its owner to restore,
// show and focus it. False when there is no display or no such window.
bool raise_window_titled(const char* title);

}  // namespace orvane::desktop
