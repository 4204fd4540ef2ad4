#pragma once
#include "commands/dispatcher.h"

namespace orvane::commands {

// get_session. Until the live session controller lands there is never a session, so the snapshot
// is the idle one every start begins with.
void register_session_commands(Dispatcher& dispatcher);

}  // namespace orvane::commands
