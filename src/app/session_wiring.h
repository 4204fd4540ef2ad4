#pragma once
// The live session controller as the application builds and ends it: its pipeline start, its
// windows, its connection warm-up, and the exit hook both hosts call.
#include <memory>
#include <string_view>

#include "app/app_state.h"

namespace orvane::app {

// A controller over the state's database, events, settings, account and windows. `state` must
// outlive it (AppState holds it).
std::shared_ptr<session::SessionController> make_session_controller(AppState& state);

// For Backend::shutdown: ends a running session at once, dropping queued
// speech, and logs "Ended active session on exit". True when a session was ended.
bool end_live_session_on_exit(AppState& state);

}  // namespace orvane::app
