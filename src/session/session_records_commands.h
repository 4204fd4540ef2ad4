#pragma once
// The history commands over stored sessions: list_sessions, get_transcript,
// update_transcript_segment, delete_session and get_live_answers. All run on the main thread and
// hold the database lock only for their one statement or transaction.
#include <functional>
#include <optional>
#include <string_view>

#include "commands/dispatcher.h"
#include "core/error.h"

namespace orvane::storage {
class Database;
}

namespace orvane::session {

// The live session as delete_session sees it: a recording session may not lose its rows under it.
// The session controller implements this from its published state, so the main thread never waits
// for a session operation; the id is known before the session's row exists and until its last
// write, and ids are never reused, so a check that says "not recording" stays true for that id.
class RecordingSession {
 public:
  virtual ~RecordingSession() = default;
  // The id of the session whose rows are being written (active, paused, starting or ending).
  virtual std::optional<std::string> recording_session_id() = 0;
};

// The handlers keep references to `db` and `session`; both must outlive the dispatcher.
void register_session_record_commands(commands::Dispatcher& dispatcher, storage::Database& db,
                                      RecordingSession& session);

}  // namespace orvane::session
