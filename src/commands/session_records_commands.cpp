/*
 * Registers the stored-session history commands, each running one storage call on the main thread
 * and turning its result into JSON or the error's sentence through reply_of. delete_session alone
 * goes through LiveSessionLock, so checking that the session isn't the one recording and deleting
 * it happen under the same lock.
 */
#include "commands/session_records_commands.h"

#include "storage/sessions_store.h"

namespace orvane::commands {
namespace {

// A stored record list or record as the reply, or the error's sentence.
template <class T>
Reply reply_of(Result<T> result) {
  if (!result) return std::unexpected(result.error().message());
  // This needs a storage::to_json overload for each T it is used with; a missing one fails at
  // compile time.
  return storage::to_json(*result);
}

}  // namespace

void register_session_record_commands(Dispatcher& dispatcher, storage::Database& db, LiveSessionLock& session) {
  dispatcher.add({"list_sessions", {}, RunsOn::Main, [&db](const Call&) -> Reply {
                    return reply_of(storage::list_sessions(db));
                  }});

  dispatcher.add({"get_transcript", {{"sessionId", ArgType::String}}, RunsOn::Main, [&db](const Call& call) -> Reply {
                    return reply_of(storage::get_transcript(db, call.string("sessionId")));
                  }});

  dispatcher.add({"update_transcript_segment",
                  {{"id", ArgType::String}, {"text", ArgType::String}},
                  RunsOn::Main,
                  [&db](const Call& call) -> Reply {
                    return reply_of(storage::correct_segment(db, call.string("id"), call.string("text")));
                  }});

  dispatcher.add(
      {"delete_session", {{"id", ArgType::String}}, RunsOn::Main, [&db, &session](const Call& call) -> Reply {
         const std::string& id = call.string("id");
         auto deleted = session.run_locked([&](std::optional<std::string_view> recording_id) -> Status {
           // Comparing the optional with the id is false when nothing is recording, so the delete
           // goes ahead.
           if (recording_id == id) return fail("End the session before deleting it.");
           return storage::delete_session(db, id);
         });
         if (!deleted) return std::unexpected(deleted.error().message());
         // A successful delete replies with JSON null.
         return nullptr;
       }});

  dispatcher.add({"get_live_answers", {{"sessionId", ArgType::String}}, RunsOn::Main, [&db](const Call& call) -> Reply {
                    return reply_of(storage::get_live_answers(db, call.string("sessionId")));
                  }});
}

}  // namespace orvane::commands
