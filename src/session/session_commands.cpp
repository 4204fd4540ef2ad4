/*
 * Registers the five session commands on the dispatcher. get_session answers on the main thread
 * from controller.snapshot(). start, pause, resume and end run on the session runner and reply
 * with the resulting snapshot through snapshot_json. The controller is captured by reference and
 * must outlive the dispatcher.
 */
#include "session/session_commands.h"

#include <fmt/format.h>

#include "commands/reply.h"
#include "session/session_controller.h"

namespace orvane::session {
namespace {

using commands::ArgType;
using commands::Call;
using commands::Dispatcher;
using commands::Reply;
using commands::RunsOn;
using commands::to_reply;

// The adapter given to to_reply to turn a successful snapshot into JSON.
const auto snapshot_json = [](const session::SessionSnapshot& snapshot) { return session::to_json(snapshot); };

}  // namespace

void register_session_commands(Dispatcher& dispatcher, session::SessionController& controller) {
  // Reads what the controller published, so it answers at once while an operation runs.
  dispatcher.add({"get_session", {}, RunsOn::Main, [&controller](const Call&) -> Reply {
                    return session::to_json(controller.snapshot());
                  }});
  dispatcher.add(
      {"start_session", {{"mode", ArgType::String}}, RunsOn::Session, [&controller](const Call& call) -> Reply {
         // The mode is checked before any controller call: anything other than exactly "live" or
         // "practice", such as "Live", gets the refusal sentence.
         auto mode = session::parse_mode(call.string("mode"));
         if (!mode)
           return std::unexpected(std::string(R"(Command start_session needs 'mode' to be "live" or "practice".)"));
         return to_reply(controller.start(*mode), snapshot_json);
       }});
  dispatcher.add({"pause_session", {}, RunsOn::Session, [&controller](const Call&) {
                    return to_reply(controller.pause(), snapshot_json);
                  }});
  dispatcher.add({"resume_session", {}, RunsOn::Session, [&controller](const Call&) {
                    return to_reply(controller.resume(), snapshot_json);
                  }});
  dispatcher.add({"end_session", {}, RunsOn::Session, [&controller](const Call&) {
                    // end_session always passes false to end.
                    return to_reply(controller.end(false), snapshot_json);
                  }});
}

}  // namespace orvane::session
