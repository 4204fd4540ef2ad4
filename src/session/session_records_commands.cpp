/*
 * Registers the history commands as main-thread handlers, each calling one storage function and
 * turning its result into a reply through to_reply and the records' own JSON form. delete_session
 * is the one handler that also asks the recording session first: it refuses the id being written
 * and answers null instead of a record.
 */
#include "session/session_records_commands.h"

#include "commands/reply.h"
#include "session/sessions_store.h"

namespace orvane::session {
namespace {

using commands::ArgType;
using commands::Call;
using commands::Dispatcher;
using commands::Reply;
using commands::RunsOn;
using commands::to_reply;

// Stored records reach pages through their own JSON form.
const auto record_json = [](const auto& record) { return storage::to_json(record); };

}  // namespace

void register_session_record_commands(Dispatcher& dispatcher, storage::Database& db, RecordingSession& session) {
  dispatcher.add({"list_sessions", {}, RunsOn::Main, [&db](const Call&) -> Reply {
                    return to_reply(storage::list_sessions(db), record_json);
                  }});

  // The session id is passed through as given; an unknown id matches no rows, so the query yields
  // an empty transcript rather than an error.
  dispatcher.add({"get_transcript", {{"sessionId", ArgType::String}}, RunsOn::Main, [&db](const Call& call) -> Reply {
                    return to_reply(storage::get_transcript(db, call.string("sessionId")), record_json);
                  }});

  dispatcher.add({"update_transcript_segment",
                  {{"id", ArgType::String}, {"text", ArgType::String}},
                  RunsOn::Main,
                  [&db](const Call& call) -> Reply {
                    return to_reply(storage::correct_segment(db, call.string("id"), call.string("text")), record_json);
                  }});

  dispatcher.add(
      {"delete_session", {{"id", ArgType::String}}, RunsOn::Main, [&db, &session](const Call& call) -> Reply {
         const std::string& id = call.string("id");
         // An empty optional compares unequal to any string, so when no session is recording,
         // every id may be deleted.
         if (session.recording_session_id() == id)
           return std::unexpected(std::string("End the session before deleting it."));
         auto deleted = storage::delete_session(db, id);
         // Only the error's message reaches the page, as the reply's failure text.
         if (!deleted) return std::unexpected(deleted.error().message());
         return nullptr;
       }});

  dispatcher.add({"get_live_answers", {{"sessionId", ArgType::String}}, RunsOn::Main, [&db](const Call& call) -> Reply {
                    return to_reply(storage::get_live_answers(db, call.string("sessionId")), record_json);
                  }});
}

}  // namespace orvane::session
