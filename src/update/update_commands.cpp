#include "update/update_commands.h"

#include "api/api_client.h"
#include "app/app_state.h"
#include "core/app_identity.h"
#include "update/update.h"

namespace orvane::update {

void register_update_commands(commands::Dispatcher& dispatcher, std::shared_ptr<platform::Opener> opener) {
  using commands::Call;
  using commands::Reply;
  using commands::RunsOn;

  dispatcher.add({"check_for_update", {}, RunsOn::Pool, [](const Call& call) -> Reply {
                    return check_for_update(api::ApiClient::from_settings(call.state.settings), app::kVersion);
                  }});
  dispatcher.add({"open_download_page", {}, RunsOn::Main, [opener](const Call& call) -> Reply {
                    if (auto opened = open_download_page(call.state.settings.snapshot().apiBaseUrl, *opener); !opened)
                      return std::unexpected(opened.error());
                    return Json(nullptr);
                  }});
}

}  // namespace orvane::update
