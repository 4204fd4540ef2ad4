#pragma once
// Which native window carries which window label ("main", "copilot"): the window shell records its
// windows here, facilities that take a label (capture affinity) look them up.
//
// Thread-safe (one mutex); the handles are only stored, never used here.
#include <windows.h>

#include <string_view>

namespace orvane::platform::win {

// Records (or with nullptr forgets) the window of a label.
void set_window_for_label(std::string_view label, HWND window);
// The recorded window, or nullptr.
HWND window_for_label(std::string_view label);

}  // namespace orvane::platform::win
