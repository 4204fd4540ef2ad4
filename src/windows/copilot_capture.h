#pragma once
// A screen capture that keeps the copilot window out of the picture.
#include <functional>
#include <string>

#include "core/error.h"
#include "windows/window_commands.h"

namespace orvane::app {

// For a screen capture on a worker thread: unless the shield keeps the windows out of captures,
// a visible copilot window is hidden, and after 18 ms the capture runs; the window is shown again
// whatever the capture's outcome. Waits for the main thread; never call it there.
Result<std::string> capture_without_copilot(const WindowPieces& pieces,
                                            const std::function<Result<std::string>()>& capture);

}  // namespace orvane::app
