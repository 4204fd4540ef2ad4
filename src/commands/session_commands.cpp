#include "commands/session_commands.h"

namespace orvane::commands {

void register_session_commands(Dispatcher& dispatcher) {
  dispatcher.add({"get_session", {}, RunsOn::Main, [](const Call&) -> Reply {
                    // FIXME: read the session record once sessions can be started.
                    return Json{{"id", nullptr},
                                {"mode", nullptr},
                                {"status", "idle"},
                                {"startedAtMs", nullptr},
                                {"endedAtMs", nullptr},
                                {"activeMs", 0},
                                {"capture", {{"microphone", "off"}, {"systemAudio", "off"}, {"screen", "unavailable"}}}};
                  }});
}

}  // namespace orvane::commands
