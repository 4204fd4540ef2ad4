#pragma once
// The context texts sent with every answer request: the candidate's best-matching facts and
// knowledge-base chunks for one question.
//
// Threads and locks: called on the copilot's worker threads while pages may add or delete
// documents; each search takes the database lock for one statement and sees the committed state.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace orvane::storage {
class Database;
}

namespace orvane::prep {

inline constexpr std::size_t kContextChunks = 5;
inline constexpr std::size_t kContextTextChars = 1200;

// The texts of the best-matching facts (at most 4), then of the best-matching chunks (at most
// kContextChunks), each cut to kContextTextChars characters, without repeats. Fails with the
// database error of either search; the caller decides whether to answer without context.
Result<std::vector<std::string>> gather_answer_context(storage::Database& db, std::string_view question);

}  // namespace orvane::prep
