#pragma once
// The practice operations that reach beyond the database: generating a session's questions and
// asking for feedback through the service, and recording a spoken answer through the live
// session machinery (a session of mode "practice", microphone only).
//
// Threads and locks: every operation blocks (service requests, session start and end) and runs on
// a worker thread. The recording slot's mutex is held only to swap its value, never across the
// session lock (the session state check takes and releases it first), a request or the database.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/json.h"
#include "prep/jobs/practice_store.h"

namespace orvane::storage {
class Database;
}
namespace orvane::settings {
class SettingsStore;
}
namespace orvane::session {
class SessionController;
}

namespace orvane::prep {

class Account;

struct PracticeDeps {
  storage::Database& db;
  const settings::SettingsStore& settings;
  std::shared_ptr<Account> account;  // null without a credential store
  std::shared_ptr<session::SessionController> session;
};

class PracticeService {
 public:
  explicit PracticeService(PracticeDeps deps) : deps_(std::move(deps)) {}

  // {sessionId, items}
  Result<Json> create(std::string_view job_id, const std::string& focus, const std::string& difficulty, double count);
  Result<PracticeItem> feedback(std::string_view item_id);
  Status record_start(std::string_view item_id);
  Result<PracticeItem> record_stop();

 private:
  PracticeDeps deps_;
  std::mutex slot_mutex_;
  std::optional<std::string> recording_item_;  // under slot_mutex_
};

}  // namespace orvane::prep
