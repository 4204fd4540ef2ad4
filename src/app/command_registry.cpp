// Every module's commands, registered in one place so the full command table is easy to find.
// Each module's handlers keep references to only the pieces of the state they use.
#include "app/backend.h"
#include "app/window_wiring.h"
#include "windows/window_commands.h"
#include "audio/capture/capture_commands.h"
#include "session/session_commands.h"
#include "session/session_records_commands.h"
#include "copilot/answer_commands.h"
#include "account/account_commands.h"
#include "prep/career/career_commands.h"
#include "prep/documents/document_commands.h"
#include "prep/documents/document_reader.h"
#include "prep/jobs/jobs_commands.h"
#include "prep/knowledge/knowledge_commands.h"
#include "prep/practice/practice_commands.h"
#include "prep/resume/resume_commands.h"
#include "screen/screen_commands.h"
#include "session/session_controller.h"
#include "windows/settings_commands.h"
#include "update/system_info_commands.h"
#include "update/update_commands.h"

namespace orvane::app {

void register_all_commands(commands::Dispatcher& dispatcher, AppState& state,
                           std::shared_ptr<platform::Opener> opener) {
  // Settings, hotkeys, events and windows are passed one by one, so the settings commands reach
  // nothing else of the state.
  settings::register_settings_commands(dispatcher, state.settings, state.hotkeys, state.events, state.windows);
  // The session and database are dereferenced here, so both must be set in the state before
  // registration.
  session::register_session_commands(dispatcher, *state.session);
  session::register_session_record_commands(dispatcher, *state.database, *state.session);
  register_window_commands(dispatcher, window_pieces(state));
  audio::register_audio_capture_commands(dispatcher);
  // Account, update, live answer and screen commands are registered only when their service or
  // opener is present; otherwise those command names are absent from the table.
  if (state.account) prep::register_account_commands(dispatcher, state.account);
  prep::register_document_commands(dispatcher);
  // The practice service is created here and stored in the state before its commands are
  // registered below. Its deps carry the database, settings, account, session and the state's
  // events.
  state.practice = std::make_shared<prep::PracticeService>(
      prep::PracticeDeps{*state.database, state.settings, state.account, state.session, &state.events});
  prep::register_jobs_commands(dispatcher, *state.database);
  prep::register_practice_commands(dispatcher, *state.database, state.practice);
  prep::register_career_commands(dispatcher, {*state.database, state.settings, state.account});
  // The opener is moved into the update commands, so it is consumed only when one is given.
  if (opener) update::register_update_commands(dispatcher, state.settings, std::move(opener));
  update::register_system_info_commands(dispatcher);
  // Resume and knowledge commands both receive read_document_text as their document reader.
  prep::register_resume_commands(dispatcher, *state.database, state.settings, state.account, prep::read_document_text);
  prep::register_knowledge_commands(dispatcher, *state.database, prep::read_document_text);
  if (state.live_answers) copilot::register_live_answer_commands(dispatcher, state.live_answers);
  if (state.screen_answers) screen::register_screen_commands(dispatcher, state.screen_answers);
}

}  // namespace orvane::app
