#pragma once
// get_system_info (main thread): this build's version and the machine it runs on.
#include "commands/dispatcher.h"

namespace orvane::update {

void register_system_info_commands(commands::Dispatcher& dispatcher);

}  // namespace orvane::update
