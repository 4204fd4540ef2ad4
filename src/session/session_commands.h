#pragma once
// The live session commands: get_session (main thread, from the published state) and
// start_session, pause_session, resume_session and end_session (the session executor, in order:
// they hold the session lock while capture devices open or the pipeline drains).
#include "commands/dispatcher.h"

namespace orvane::session {

class SessionController;

// The handlers keep a reference to `controller`; it must outlive the dispatcher.
void register_session_commands(commands::Dispatcher& dispatcher, SessionController& controller);

}  // namespace orvane::session
