#pragma once
// Practice sessions and their questions as stored: creating a session with its questions, the
// listings, answers and feedback.
//
// Threads and locks: callable from any thread; each call takes the database lock for one statement
// or transaction and no other lock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/json.h"

namespace orvane::storage {
class Database;
}

namespace orvane::prep {

inline constexpr std::string_view kItemNotFoundMessage = "Practice question not found";

struct PracticeItem {
  std::string id;
  std::string session_id;
  std::int64_t position = 0;
  std::string question;
  std::string category;
  std::string focus;
  std::optional<std::string> answer;
  Json feedback;  // null without feedback
  std::optional<double> score;
  // Not stored: the recording that just set this answer was longer than the limit and was cut.
  bool answer_cut = false;
};

// {id, sessionId, position, question, category, focus, answer, feedback, score}, and answerCut
// true when the answer was just cut to fit.
Json to_json(const PracticeItem& item);

struct PracticeSummary {
  std::string id;
  std::optional<std::string> job_id;
  std::string title;
  std::string focus;
  std::string difficulty;
  std::int64_t created_at_ms = 0;
  std::int64_t item_count = 0;
  std::int64_t answered_count = 0;
  std::optional<double> average_score;
};

// {id, jobId, title, focus, difficulty, createdAtMs, itemCount, answeredCount, averageScore}
Json to_json(const PracticeSummary& summary);

struct NewPracticeSession {
  std::string job_id;
  std::string title;
  std::string focus;
  std::string difficulty;
};

struct NewQuestion {
  std::string text;
  std::string category;
  std::string focus;
};

// Stores the session and every question in order, in one transaction; returns the session id and
// the stored items.
Result<std::pair<std::string, std::vector<PracticeItem>>> insert_practice(storage::Database& db,
                                                                          const NewPracticeSession& session,
                                                                          const std::vector<NewQuestion>& questions);

// Every session, newest first.
Result<std::vector<PracticeSummary>> list_practice(storage::Database& db);
// The session's items in position order; an unknown session gives none.
Result<std::vector<PracticeItem>> get_practice_items(storage::Database& db, std::string_view session_id);
// "Practice question not found" when the id is unknown.
Result<PracticeItem> get_practice_item(storage::Database& db, std::string_view item_id);
Status delete_practice(storage::Database& db, std::string_view session_id);

// Sets the answer (trimmed; empty stores none) and clears the feedback. The recording session id
// replaces the stored one when given. Refuses an answer over 8,000 characters.
Result<PracticeItem> set_practice_answer(storage::Database& db, std::string_view item_id, std::string_view answer,
                                         std::optional<std::string_view> recording_session_id = std::nullopt);

inline constexpr std::size_t kMaxAnswerCharacters = 8000;

// A transcribed answer made to fit the limit: trimmed and, when longer, cut after the last whole
// word that fits (a single word longer than the limit is cut inside it).
struct FittedAnswer {
  std::string text;
  bool cut = false;
};
FittedAnswer fit_spoken_answer(std::string_view answer);

// Stores the feedback reply and its score.
Result<PracticeItem> set_practice_feedback(storage::Database& db, std::string_view item_id, const Json& feedback,
                                           double score);

}  // namespace orvane::prep
