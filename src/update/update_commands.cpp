#include "update/update_commands.h"

#include "api/api_client.h"
#include "commands/reply.h"
#include "core/app_identity.h"
#include "update/update.h"

namespace orvane::update {

void register_update_commands(commands::Dispatcher& dispatcher, settings::SettingsStore& settings,
                              std::shared_ptr<platform::Opener> opener) {
  using commands::Call;
  using commands::Reply;
  using commands::RunsOn;

  dispatcher.add({"check_for_update", {}, RunsOn::Pool, [&settings](const Call&) -> Reply {
                    return check_for_update(api::ApiClient::from_settings(settings), app::kVersion);
                  }});
  dispatcher.add({"open_download_page", {}, RunsOn::Main, [&settings, opener](const Call&) {
                    return commands::to_reply(open_download_page(settings.snapshot().apiBaseUrl, *opener));
                  }});
}

}  // namespace orvane::update
