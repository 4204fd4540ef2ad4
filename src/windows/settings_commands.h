#pragma once
#include "commands/dispatcher.h"
#include "settings/settings_store.h"

namespace orvane::commands {
class EventEmitter;
}
namespace orvane::platform {
class HotkeyFacility;
class WindowShell;
}  // namespace orvane::platform

namespace orvane::settings {

// get_settings, update_settings. The handlers keep the references; `windows` is null until the host
// has created its windows and is read at each call.
void register_settings_commands(commands::Dispatcher& dispatcher, SettingsStore& settings,
                                platform::HotkeyFacility& hotkeys, commands::EventEmitter& events,
                                platform::WindowShell* const& windows);

}  // namespace orvane::settings
