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

namespace orvane::commands {

// The live session as delete_session sees it: a recording session may not lose its rows under
// it, so the check and the delete happen under the session lock. The session controller
// implements this over its lock (session before database, as everywhere). Called on the main
// thread; it waits while a session operation (a start opening devices, an end draining) runs.
class LiveSessionLock {
 public:
  virtual ~LiveSessionLock() = default;
  // Runs fn with the session lock held; `recording_id` is the id of the active or paused session.
  virtual Status run_locked(const std::function<Status(std::optional<std::string_view> recording_id)>& fn) = 0;
};

// The handlers keep references to `db` and `session`; both must outlive the dispatcher.
void register_session_record_commands(Dispatcher& dispatcher, storage::Database& db, LiveSessionLock& session);

}  // namespace orvane::commands
