#pragma once
#include "commands/dispatcher.h"

namespace orvane::settings {

// get_settings, update_settings.
void register_settings_commands(commands::Dispatcher& dispatcher);

}  // namespace orvane::settings
