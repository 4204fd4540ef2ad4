#pragma once
// The practice operations that reach beyond the database: generating a session's questions and
// asking for feedback through the service, and recording a spoken answer through the live
// session machinery (a session of mode "practice", microphone only).
//
// A recording becomes the item's answer however its session ends: through practice_record_stop, or
// through any other end (the copilot's or the live page's End, the end shortcut, app exit), which
// the session controller reports to on_session_ended. Either way the answer is stored and
// "practice-answer-recorded" announces the item.
//
// Threads and locks: every operation blocks (service requests, session start and end) and runs on
// a worker thread; on_session_ended runs on the thread that ended the session, after the session
// lock was released. The recording slot's mutex is held only to read or swap the slot, never across
// the session lock (the session state check takes and releases it first), a request or the
// database.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/json.h"
#include "prep/practice/practice_store.h"

namespace orvane::storage {
class Database;
}
namespace orvane::settings {
class SettingsStore;
}
namespace orvane::session {
class SessionController;
struct SessionSnapshot;
}  // namespace orvane::session
namespace orvane::commands {
class EventEmitter;
}

namespace orvane::prep {

class Account;

struct PracticeDeps {
  storage::Database& db;
  const settings::SettingsStore& settings;
  std::shared_ptr<Account> account;  // null without a credential store
  std::shared_ptr<session::SessionController> session;
  const commands::EventEmitter* events = nullptr;  // for "practice-answer-recorded"; optional
};

class PracticeService {
 public:
  explicit PracticeService(PracticeDeps deps) : deps_(std::move(deps)) {}

  // {sessionId, items}
  Result<Json> create(std::string_view job_id, const std::string& focus, const std::string& difficulty, double count);
  Result<PracticeItem> feedback(std::string_view item_id);
  Status record_start(std::string_view item_id);
  Result<PracticeItem> record_stop();
  // The session controller's ended callback: an ended practice session that was recording an
  // answer stores it, unless practice_record_stop is ending it (the stop stores it then).
  void on_session_ended(const session::SessionSnapshot& ended);

 private:
  // The item being recorded. The session id is known once the start has returned; `stopping`
  // says practice_record_stop has taken over finishing it.
  struct RecordingSlot {
    std::string item_id;
    std::optional<std::string> session_id;
    bool stopping = false;
  };
  // The microphone transcript of the recording session as the item's answer, announced.
  Result<PracticeItem> finish_recording(const std::string& item_id, const std::string& session_id);

  PracticeDeps deps_;
  std::mutex slot_mutex_;
  std::optional<RecordingSlot> slot_;  // under slot_mutex_
  // A practice session that ended before its start had returned its id to the slot (ended from
  // the copilot while the start was still showing windows); the start finishes it.
  std::optional<std::string> ended_before_claimed_;  // under slot_mutex_
};

}  // namespace orvane::prep
