/*
 * Builds the app's Account from the settings, event emitter, credential store and opener, then
 * registers six commands that forward to it. Each command lambda keeps its own copy of the shared
 * pointer, so the account lives as long as the dispatcher holds any of them. Every command runs on
 * the worker pool and turns the account's Result or Status into a reply with to_reply.
 */
#include "account/account_commands.h"

#include "commands/events.h"
#include "commands/reply.h"
#include "settings/settings_store.h"

namespace orvane::prep {

std::shared_ptr<Account> make_app_account(settings::SettingsStore& settings, commands::EventEmitter& events,
                                          std::shared_ptr<platform::CredentialStore> credentials,
                                          std::shared_ptr<platform::Opener> opener) {
  AccountDeps deps;
  // Captures the settings by reference and takes a fresh snapshot on every call, so a changed
  // apiBaseUrl applies to the next request; the settings store must outlive the account.
  deps.base_url = [&settings] { return settings.snapshot().apiBaseUrl; };
  deps.credentials = std::move(credentials);
  deps.opener = std::move(opener);
  // Also captures the emitter by reference; a status such as "signedOut" goes out as
  // "account-changed" with {"status": "signedOut"}.
  deps.emit = [&events](std::string_view status) { events.emit("account-changed", Json{{"status", status}}); };
  return Account::create(std::move(deps));
}

void register_account_commands(commands::Dispatcher& dispatcher, std::shared_ptr<Account> account) {
  using commands::ArgType;
  using commands::Call;
  using commands::Reply;
  using commands::RunsOn;
  using commands::to_reply;

  dispatcher.add({"account_status", {}, RunsOn::Pool, [account](const Call&) { return to_reply(account->status()); }});
  dispatcher.add(
      {"account_start_link", {}, RunsOn::Pool, [account](const Call&) { return to_reply(account->start_link()); }});
  // cancel_link returns nothing, so the reply is an explicit JSON null rather than a converted
  // result.
  dispatcher.add({"account_cancel_link", {}, RunsOn::Pool, [account](const Call&) -> Reply {
                    account->cancel_link();
                    return Json(nullptr);
                  }});
  dispatcher.add({"account_login",
                  {{"email", ArgType::String}, {"password", ArgType::String}},
                  RunsOn::Pool,
                  [account](const Call& call) {
                    return to_reply(account->login(call.string("email"), call.string("password")));
                  }});
  dispatcher.add({"account_register",
                  {{"name", ArgType::String},
                   {"email", ArgType::String},
                   {"password", ArgType::String},
                   {"acceptTerms", ArgType::Bool}},
                  RunsOn::Pool,
                  [account](const Call& call) {
                    // acceptTerms is passed through as given; what a false value leads to is
                    // decided by register_account.
                    return to_reply(account->register_account(call.string("name"), call.string("email"),
                                                              call.string("password"), call.boolean("acceptTerms")));
                  }});
  dispatcher.add(
      {"account_sign_out", {}, RunsOn::Pool, [account](const Call&) { return to_reply(account->sign_out()); }});
}

}  // namespace orvane::prep
