/*
 * Gathers the window operations' share of AppState (windows, shield, settings, events, threads,
 * session, answers) into one WindowPieces.
 */
#include "app/window_wiring.h"

namespace orvane::app {

WindowPieces window_pieces(AppState& state) {
  return {state.windows,      state.shield,  state.settings,     state.events,        state.main_thread,
          state.session_work, state.session, state.live_answers, state.screen_answers};
}

}  // namespace orvane::app
