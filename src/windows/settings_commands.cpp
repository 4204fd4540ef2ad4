#include "windows/settings_commands.h"

#include <fmt/format.h>

#include "commands/events.h"
#include "core/logging.h"
#include "platform/hotkeys.h"
#include "platform/window_shell.h"
#include "windows/copilot_preferences.h"
#include "settings/validation.h"
#include "shortcuts/registration.h"

namespace orvane::settings {
namespace {

using commands::Reply;

struct SettingsPieces {
  SettingsStore& settings;
  platform::HotkeyFacility& hotkeys;
  commands::EventEmitter& events;
  platform::WindowShell* const& windows;
};

Reply update_settings(const SettingsPieces& pieces, const commands::Call& call) {
  auto decoded = from_json(call.args.at("settings"));
  if (!decoded)
    return std::unexpected(fmt::format("Command update_settings needs 'settings' to be a settings record: {}.",
                                       decoded.error().message()));
  if (auto valid = validate_settings(*decoded); !valid) return std::unexpected(valid.error().message());

  Settings previous = pieces.settings.snapshot();
  bool shortcuts_changed = decoded->shortcuts != previous.shortcuts;

  auto restore_previous_shortcuts = [&] {
    if (auto restored = shortcuts::register_all_shortcuts(pieces.hotkeys, previous.shortcuts); !restored)
      log::error(log::kCommands, fmt::format("Could not restore previous shortcuts: {}", restored.error().message()));
  };

  if (shortcuts_changed) {
    if (auto registered = shortcuts::register_all_shortcuts(pieces.hotkeys, decoded->shortcuts); !registered) {
      restore_previous_shortcuts();
      return std::unexpected(registered.error().message());
    }
  }

  auto saved = save_and_announce(pieces.settings, pieces.windows, pieces.events, std::move(*decoded));
  if (!saved) {
    // The record stays as it was, so the registrations must too: otherwise the old combinations
    // would be released while the settings still name them.
    if (shortcuts_changed) restore_previous_shortcuts();
    return std::unexpected(saved.error().message());
  }
  log::info(log::kCommands, "Settings updated");
  return to_json(*saved);
}

}  // namespace

Result<Settings> save_and_announce(SettingsStore& settings, platform::WindowShell* shell,
                                   commands::EventEmitter& events, Settings changed) {
  auto saved = settings.save(std::move(changed));
  if (!saved) return saved;
  if (shell) {
    if (auto applied = windows::apply_copilot_preferences(*shell, saved->copilot); !applied)
      log::warn(log::kCommands, fmt::format("Could not apply copilot window settings: {}", applied.error().message()));
  }
  events.emit("settings-changed", to_json(*saved));
  return saved;
}

void register_settings_commands(commands::Dispatcher& dispatcher, SettingsStore& settings,
                                platform::HotkeyFacility& hotkeys, commands::EventEmitter& events,
                                platform::WindowShell* const& windows) {
  using commands::ArgType;
  using commands::RunsOn;
  dispatcher.add({"get_settings", {}, RunsOn::Main, [&settings](const commands::Call&) -> Reply {
                    return to_json(settings.snapshot());
                  }});
  dispatcher.add({"update_settings",
                  {{"settings", ArgType::Object}},
                  RunsOn::Main,
                  [pieces = SettingsPieces{settings, hotkeys, events, windows}](const commands::Call& call) {
                    return update_settings(pieces, call);
                  }});
}

}  // namespace orvane::settings
