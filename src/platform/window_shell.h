#pragma once
// Operations on the two windows ("main" and "copilot") that the backend needs. Implemented by each
// host (the desktop web-view shell, the browser host's logical windows). Call on the main thread.
#include <string_view>

#include "core/error.h"
#include "settings/settings.h"

namespace orvane::platform {

class WindowShell {
 public:
  virtual ~WindowShell() = default;
  // Keep-above and click-through of the copilot window from the copilot settings.
  virtual Status apply_copilot_preferences(const settings::CopilotSettings& copilot) = 0;
};

}  // namespace orvane::platform
