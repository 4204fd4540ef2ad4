/*
 * Registers the session commands, each a thin adapter from a SessionController call to a reply.
 * get_session returns the current snapshot on the main thread. Start, pause, resume and end run on
 * the pool and reply with the resulting snapshot or the error's sentence.
 */
#include "commands/session_commands.h"

#include <fmt/format.h>

#include "session/session_controller.h"

namespace orvane::commands {
namespace {

Reply reply_of(const Result<session::SessionSnapshot>& snapshot) {
  if (!snapshot) return std::unexpected(snapshot.error().message());
  return session::to_json(*snapshot);
}

}  // namespace

void register_session_commands(Dispatcher& dispatcher, session::SessionController& controller) {
  // Every handler captures the controller by reference, so it must outlive the dispatcher.
  dispatcher.add({"get_session", {}, RunsOn::Main, [&controller](const Call&) -> Reply {
                    return session::to_json(controller.snapshot());
                  }});
  dispatcher.add({"start_session", {{"mode", ArgType::String}}, RunsOn::Pool, [&controller](const Call& call) -> Reply {
                    // A mode that parse_mode rejects is refused with a sentence worded like the
                    // dispatcher's argument rejections.
                    auto mode = session::parse_mode(call.string("mode"));
                    if (!mode)
                      return std::unexpected(
                          std::string(R"(Command start_session needs 'mode' to be "live" or "practice".)"));
                    return reply_of(controller.start(*mode));
                  }});
  dispatcher.add(
      {"pause_session", {}, RunsOn::Pool, [&controller](const Call&) { return reply_of(controller.pause()); }});
  dispatcher.add(
      {"resume_session", {}, RunsOn::Pool, [&controller](const Call&) { return reply_of(controller.resume()); }});
  dispatcher.add(
      {"end_session", {}, RunsOn::Pool, [&controller](const Call&) { return reply_of(controller.end(false)); }});
}

}  // namespace orvane::commands
