#include "app/session_wiring.h"

#include "api/http_agent.h"
#include "app/window_commands.h"
#include "prep/account.h"
#include "session/session_controller.h"

namespace orvane::app {
namespace {

// Transcription needs the account token; without one nothing is started.
Result<session::LaunchPipeline> prepare_pipeline(AppState& state, const session::SessionStartInfo&) {
  if (!state.account) return fail(std::string(kNoTranscriptionAccountMessage));
  auto token = prep::saved_token(state.account->credentials());
  if (!token) return fail(token.error());
  if (!*token) return fail(std::string(kNoTranscriptionAccountMessage));
  // FIXME: start the transcription pipeline here (capture, transcriber workers) for the session.
  return [](const std::string&) -> Result<std::unique_ptr<transcription::RunningPipeline>> {
    return fail("Could not start transcriber: live transcription is not part of this build.");
  };
}

}  // namespace

std::shared_ptr<session::SessionController> make_session_controller(AppState& state) {
  return std::make_shared<session::SessionController>(session::SessionControllerDeps{
      .database = *state.database,
      .events = state.events,
      .settings = state.settings,
      .prepare_pipeline = [&state](const session::SessionStartInfo& start) { return prepare_pipeline(state, start); },
      .warm_up = [](const std::string& url) { (void)api::HttpAgent::shared().perform({.method = "GET", .url = url, .body = {}, .token = {}}); },
      .show_windows = [&state](session::SessionMode mode) { show_session_windows(state, mode); },
  });
}

bool end_live_session_on_exit(AppState& state) {
  return state.session && session::end_session_on_exit(*state.session);
}

}  // namespace orvane::app
