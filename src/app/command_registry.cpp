// Every module's commands, registered in one place so the full command table is easy to find.
#include "app/backend.h"
#include "app/window_commands.h"
#include "audio/capture/capture_commands.h"
#include "commands/session_commands.h"
#include "commands/session_records_commands.h"
#include "session/session_controller.h"
#include "settings/settings_commands.h"

namespace orvane::app {

void register_all_commands(commands::Dispatcher& dispatcher, AppState& state) {
  settings::register_settings_commands(dispatcher);
  commands::register_session_commands(dispatcher, *state.session);
  commands::register_session_record_commands(dispatcher, *state.database, *state.session);
  register_window_commands(dispatcher);
  audio::register_audio_capture_commands(dispatcher);
}

}  // namespace orvane::app
