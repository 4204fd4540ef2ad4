#pragma once
// The full-text query that finds facts and knowledge chunks for a free text (an interviewer's
// question, a practice question). Pure: no database, no state; callable from any thread.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::prep {

inline constexpr std::size_t kMaxMatchTerms = 16;

// The usable terms of a text, in the order found: lower-cased, cut at every character that is
// neither a letter, a digit, "#" nor "+", stripped of "#" and "+" in front, at least 3 bytes long,
// no stop word, no repeats, at most kMaxMatchTerms.
std::vector<std::string> match_terms(std::string_view text);

// Every term quoted as a phrase and joined with " OR " ("\"migrated\" OR \"kubernetes\""), or none
// when the text holds no usable term (the searches then return nothing without a query).
std::optional<std::string> build_match_query(std::string_view text);

}  // namespace orvane::prep
