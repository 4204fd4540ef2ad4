/*
 * Registers the user's shortcut combinations with the platform hotkey facility in two ways.
 * Interactive saving stops at the first failure and returns one user-facing sentence. Start-up
 * tries every action and collects the texts that failed, and conflict_notice turns those into a
 * single notice.
 */
#include "shortcuts/registration.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace orvane::shortcuts {

Status register_all_shortcuts(platform::HotkeyFacility& hotkeys, const settings::ShortcutSettings& shortcuts) {
  if (auto cleared = hotkeys.unregister_all(); !cleared) return fail(cleared.error().message());
  for (auto& [action, text] : shortcuts.in_order()) {
    auto parsed = platform::parse_key_combination(text);
    // Wrapping the failure in Status gives both arms of the conditional one type, so unparsable
    // text goes down the same error path as a refused registration.
    Status registered = parsed ? hotkeys.register_combination(*parsed) : Status(fail("not a valid key combination"));
    if (!registered)
      return fail(fmt::format("Could not register {} for {}; another app may be using it ({})", text, action,
                              registered.error().message()));
  }
  return {};
}

std::vector<std::string> register_shortcuts_at_startup(platform::HotkeyFacility& hotkeys,
                                                       const settings::ShortcutSettings& shortcuts) {
  (void)hotkeys.unregister_all();
  std::vector<std::string> failed;
  for (auto& [action, text] : shortcuts.in_order()) {
    auto parsed = platform::parse_key_combination(text);
    // The || short-circuits, so register_combination runs only on a successful parse; unparsable
    // texts are listed as failed too.
    if (!parsed || !hotkeys.register_combination(*parsed)) failed.push_back(text);
  }
  return failed;
}

std::string conflict_notice(const std::vector<std::string>& failed) {
  // For example, {"Ctrl+K", "Ctrl+J"} gives "Ctrl+K, Ctrl+J are already used by another app…", and
  // a single entry takes "is".
  return fmt::format("{} {} already used by another app. Pick a different shortcut in AI Settings.",
                     fmt::join(failed, ", "), failed.size() == 1 ? "is" : "are");
}

}  // namespace orvane::shortcuts
