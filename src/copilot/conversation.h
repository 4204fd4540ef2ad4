#pragma once
// The conversation sent with an answer request: the transcript as "Interviewer:"/"Candidate:" lines
// and, ahead of it, the session's last answers, so the service doesn't repeat itself. Pure
// functions, any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/sessions_store.h"

namespace orvane::copilot {

inline constexpr std::size_t kConversationMaxScalars = 4000;
inline constexpr std::size_t kPreviousAnswersQuoted = 4;
inline constexpr std::size_t kPreviousAnswerMaxScalars = 300;

// One line per segment, "{Interviewer|Candidate}: {text trimmed}", in transcript order; with
// `before_ms` only the segments that start before it.
std::vector<std::string> conversation_lines(const std::vector<storage::TranscriptSegment>& transcript,
                                            std::optional<std::int64_t> before_ms = std::nullopt);

// The last four answers as "Previous Q{n}" entries between the block's markers; empty without
// answers.
std::string previous_answers_block(const std::vector<storage::LiveAnswer>& answers);

// The previous-answers block, then the transcript's last 4000 characters, the whole cut again to
// its last 4000 characters (a long transcript pushes the answers out).
std::string build_conversation(const std::vector<std::string>& lines, const std::vector<storage::LiveAnswer>& answers);

}  // namespace orvane::copilot
