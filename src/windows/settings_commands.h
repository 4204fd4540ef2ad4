#pragma once
#include "commands/dispatcher.h"
#include "core/error.h"
#include "settings/settings_store.h"

namespace orvane::commands {
class EventEmitter;
}
namespace orvane::platform {
class HotkeyFacility;
class WindowShell;
}  // namespace orvane::platform

// Declared in the settings namespace: these are the settings feature's commands, kept here because
// saving reaches the windows and the shortcuts.
namespace orvane::settings {

// Every save of the settings record goes through here (update_settings, the shortcut toggles):
// saves it, applies the copilot window preferences when the windows exist, and sends
// "settings-changed" with the saved record. Main thread. The error is the store's sentence.
Result<Settings> save_and_announce(SettingsStore& settings, platform::WindowShell* shell,
                                   commands::EventEmitter& events, Settings changed);

// get_settings, update_settings. The handlers keep the references; `windows` is null until the host
// has created its windows and is read at each call.
void register_settings_commands(commands::Dispatcher& dispatcher, SettingsStore& settings,
                                platform::HotkeyFacility& hotkeys, commands::EventEmitter& events,
                                platform::WindowShell* const& windows);

}  // namespace orvane::settings
