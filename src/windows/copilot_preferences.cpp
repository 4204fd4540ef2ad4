#include "windows/copilot_preferences.h"

#include <fmt/format.h>

#include "core/logging.h"

namespace orvane::windows {

Status apply_copilot_preferences(platform::WindowShell& windows, const settings::CopilotSettings& copilot) {
  using platform::kCopilotWindow;
  if (!windows.exists(kCopilotWindow)) return {};
  if (auto r = windows.set_always_on_top(kCopilotWindow, copilot.alwaysOnTop); !r)
    log::warn(log::kCopilot, fmt::format("Could not set always-on-top: {}", r.error().message()));
  if (auto r = windows.set_click_through(kCopilotWindow, copilot.clickThrough); !r)
    log::warn(log::kCopilot, fmt::format("Could not set click-through: {}", r.error().message()));
  return {};
}

}  // namespace orvane::windows
