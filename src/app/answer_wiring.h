#pragma once
// The live answer and screen question services as the application builds them: the account
// token, the live session's id and the windows a capture hides all come from AppState.
#include "app/app_state.h"

namespace orvane::app {

// Sets state.live_answers and state.screen_answers. `state` must outlive them (AppState holds them).
void make_answer_services(AppState& state);

}  // namespace orvane::app
