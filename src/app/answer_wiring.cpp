/*
 * Builds one AnswerDeps whose lambdas read the live session id and the account token from AppState
 * at call time, then passes it to both the live and the screen answer services.
 */
#include "app/answer_wiring.h"

#include "windows/window_commands.h"
#include "app/window_wiring.h"
#include "windows/copilot_capture.h"
#include "copilot/live_answers.h"
#include "account/account.h"
#include "screen/screen_answers.h"
#include "session/session_controller.h"

namespace orvane::app {

void make_answer_services(AppState& state) {
  copilot::AnswerDeps deps{
      .database = *state.database,
      .settings = state.settings,
      .events = state.events,
      .session_id = [&state] { return state.session ? state.session->current_live_session_id() : std::nullopt; },
      .read_token = [&state]() -> Result<std::optional<std::string>> {
        // Without an account there is no token, which is an empty result rather than an error.
        if (!state.account) return std::nullopt;
        return prep::saved_token(state.account->credentials());
      },
  };
  state.live_answers = std::make_shared<copilot::LiveAnswers>(deps);
  state.screen_answers = std::make_shared<screen::ScreenAnswers>(screen::ScreenDeps{
      .answers = deps,
      .keep_overlay_out =
          [&state](const std::function<Result<std::string>()>& capture) {
            // Window pieces are looked up from the state at each capture, not once here.
            return capture_without_copilot(window_pieces(state), capture);
          },
  });
}

}  // namespace orvane::app
