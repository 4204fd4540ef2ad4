#pragma once
// The account commands of the pages: account_status, account_start_link, account_cancel_link,
// account_login, account_register, account_sign_out. All run on the worker pool.
#include <memory>

#include "commands/dispatcher.h"
#include "account/account.h"

namespace orvane::commands {
class EventEmitter;
}
namespace orvane::settings {
class SettingsStore;
}

namespace orvane::prep {

// The account service of the running app: the base URL comes from the settings at each call and
// "account-changed" {"status"} goes to every window through the app's event emitter.
// Keeps the references to `settings` and `events`.
std::shared_ptr<Account> make_app_account(settings::SettingsStore& settings, commands::EventEmitter& events,
                                          std::shared_ptr<platform::CredentialStore> credentials,
                                          std::shared_ptr<platform::Opener> opener);

void register_account_commands(commands::Dispatcher& dispatcher, std::shared_ptr<Account> account);

}  // namespace orvane::prep
