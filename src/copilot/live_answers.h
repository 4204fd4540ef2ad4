#pragma once
// Live answers: the question (typed, or the interviewer's latest speech), its conversation, the
// candidate's facts and knowledge, the selected job and answer style, sent to the service's answer
// endpoint; the answer is stored with the session and announced as "copilot-answer" events
// ("pending", then "done" or "failed"; failures before the request only "failed").
//
// Threads and locks: answer() blocks (database, credential store, HTTP) and runs on worker threads,
// several at once. It takes the session lock only inside deps.session_id and the tracker lock only
// while it picks a detected question; no lock is held across a database or service call.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/events.h"
#include "copilot/answer_events.h"
#include "copilot/question_tracker.h"
#include "core/error.h"
#include "core/json.h"
#include "prep/jobs/jobs_store.h"
#include "settings/settings_store.h"
#include "session/sessions_store.h"

namespace orvane::storage {
class Database;
}

namespace orvane::copilot {

inline constexpr std::size_t kTypedQuestionMaxScalars = 1500;
inline constexpr std::size_t kJobDescriptionMaxScalars = 6000;
inline constexpr std::string_view kNoNewQuestionMessage =
    "No new question yet. Wait for the interviewer, or type a question.";
inline constexpr std::string_view kNoAccountForAnswersMessage =
    "Sign in to your Orvane account to get live AI answers.";

// What answer requests (spoken and screen) reach. Everything referenced outlives the service.
struct AnswerDeps {
  storage::Database& database;
  const settings::SettingsStore& settings;
  const commands::EventEmitter& events;
  // The current live session's id, also once ended; none before a live start.
  std::function<std::optional<std::string>()> session_id;
  // The saved account token; none when signed out, an error when the credential store fails.
  std::function<Result<std::optional<std::string>>()> read_token;
};

// The selected job; none when no job is selected, it no longer exists or the lookup fails (the
// failure is logged at Warn when `log_failure`).
std::optional<prep::Job> selected_job(storage::Database& db, const settings::Settings& settings, bool log_failure);

// The answer endpoint's body, members in alphabetical order.
Json answer_request_body(std::string_view question, std::string_view conversation, const settings::Settings& settings,
                         const std::optional<prep::Job>& job, const std::vector<std::string>& knowledge);

class LiveAnswers {
 public:
  explicit LiveAnswers(AnswerDeps deps) : deps_(std::move(deps)) {}

  // `question` typed by the user (none or blank: the interviewer's speech not yet answered);
  // `request_id` the card's own id. Returns the stored answer; the error is the sentence to show.
  Result<storage::LiveAnswer> answer(const std::optional<std::string>& question,
                                     const std::optional<std::string>& request_id);

  // The session controller resets it at every start.
  QuestionTracker& tracker() { return tracker_; }

 private:
  void emit(const Json& payload) const { deps_.events.emit(std::string(kAnswerEvent), payload); }

  AnswerDeps deps_;
  QuestionTracker tracker_;
};

}  // namespace orvane::copilot
