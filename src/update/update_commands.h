#pragma once
// check_for_update (worker pool, never fails) and open_download_page (main thread).
#include <memory>

#include "commands/dispatcher.h"
#include "platform/opener.h"

namespace orvane::update {

void register_update_commands(commands::Dispatcher& dispatcher, std::shared_ptr<platform::Opener> opener);

}  // namespace orvane::update
