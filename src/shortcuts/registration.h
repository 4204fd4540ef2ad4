#pragma once
#include <string>
#include <vector>

#include "core/error.h"

#include "platform/hotkeys.h"
#include "settings/settings.h"

namespace orvane::shortcuts {

// Unregisters everything, then registers each action's combination in the fixed order. The first
// failure stops there (earlier ones stay registered); its message is the user's sentence.
Status register_all_shortcuts(platform::HotkeyFacility& hotkeys, const settings::ShortcutSettings& shortcuts);

// Start-up registration: tries every action and returns the combinations (as written) that failed.
std::vector<std::string> register_shortcuts_at_startup(platform::HotkeyFacility& hotkeys,
                                                       const settings::ShortcutSettings& shortcuts);

// "{combinations} is/are already used by another app. Pick a different shortcut in AI Settings."
std::string conflict_notice(const std::vector<std::string>& failed_combinations);

}  // namespace orvane::shortcuts
