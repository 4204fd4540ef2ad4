#pragma once
// The window operations' view of the app's state.
#include "app/app_state.h"
#include "windows/window_commands.h"

namespace orvane::app {

WindowPieces window_pieces(AppState& state);

}  // namespace orvane::app
