#pragma once
// Which of the interviewer's speech has already been turned into a question, and choosing the next
// detected question from a session's transcript.
//
// Threads and locks: one tracker per process (AppState), shared by every answer request and the
// session controller. Its mutex is held only inside reset() and take_question(), which do no I/O;
// callers may hold the session lock around reset() (lock order session → tracker), never the
// reverse.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/sessions_store.h"

namespace orvane::copilot {

inline constexpr std::size_t kDetectedQuestionMaxScalars = 1500;
inline constexpr std::size_t kLeastQuestionAlnums = 3;

// Alphabetic, numeric and white-space characters (any script) only, lower-cased, words joined by
// single spaces. Two segments with the same form say the same thing.
std::string comparison_form(std::string_view text);
// Letters and digits of any script.
std::size_t count_alnum(std::string_view text);

struct DetectedQuestion {
  std::string question;
  std::int64_t asked_at_ms = 0;     // start of the first segment used
  std::int64_t heard_until_ms = 0;  // the tracker's mark after this question
};

class QuestionTracker {
 public:
  // A session start: nothing of the new session has been heard yet.
  void reset();
  std::int64_t heard_until_ms() const;

  // The interviewer's speech that ends after the mark, repeats dropped, as one question; the mark
  // then moves past it. None (mark unchanged) when nothing new was said or it holds fewer than 3
  // letters or digits, so that speech is offered again with what follows.
  std::optional<DetectedQuestion> take_question(const std::vector<storage::TranscriptSegment>& transcript);

 private:
  mutable std::mutex mutex_;
  std::int64_t heard_until_ms_ = -1;  // under mutex_
};

}  // namespace orvane::copilot
