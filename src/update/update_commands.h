#pragma once
// check_for_update (worker pool, never fails) and open_download_page (main thread).
#include <memory>

#include "commands/dispatcher.h"
#include "platform/opener.h"
#include "settings/settings_store.h"

namespace orvane::update {

// The service address comes from `settings` at each call; the handlers keep the reference.
void register_update_commands(commands::Dispatcher& dispatcher, settings::SettingsStore& settings,
                              std::shared_ptr<platform::Opener> opener);

}  // namespace orvane::update
