#pragma once
#include <memory>

#include "platform/hotkeys.h"

namespace orvane::platform {

// Global hot keys on the X server named by DISPLAY: key grabs on the root window, on a display
// connection and thread of their own. Presses are delivered on that thread. Without a display the
// facility still exists and every registration fails with the reason. Call on the thread that runs
// GDK, after it has started: it also installs the process's X error handler (x11_error_trap.h).
std::unique_ptr<HotkeyFacility> make_x11_hotkeys();

}  // namespace orvane::platform
