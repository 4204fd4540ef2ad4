#pragma once
// The copilot window's preferences from the settings, applied to the host's window. Main thread.
#include "core/error.h"
#include "platform/window_shell.h"
#include "settings/settings.h"

namespace orvane::windows {

// Keep-above and click-through of the copilot window from the copilot settings. Failures are
// logged and otherwise ignored: the window stays usable with its previous flags.
Status apply_copilot_preferences(platform::WindowShell& windows, const settings::CopilotSettings& copilot);

}  // namespace orvane::windows
