/*
 * Turns free text into a full-text query. match_terms lower-cases the text, splits it into pieces
 * and filters them; build_match_query quotes the surviving terms and joins them with OR.
 */
#include "prep/resume/match_query.h"

#include <algorithm>
#include <array>

#include "prep/resume/unicode_text.h"

namespace orvane::prep {
namespace {

// Words that say nothing about the candidate's experience, however often questions use them.
constexpr std::array<std::string_view, 41> kStopWords{
    "the",   "and",    "for",     "you",   "your",   "with",    "that",  "this", "what", "how",   "why",
    "when",  "where",  "who",     "tell",  "about",  "describe", "explain", "have", "has",  "had",   "are",
    "was",   "were",   "can",     "could", "would",  "should",  "did",   "does", "time", "give",  "example",
    "from",  "into",   "they",    "them",  "their",  "there",   "which", "will"};

bool is_stop_word(std::string_view term) {
  return std::find(kStopWords.begin(), kStopWords.end(), term) != kStopWords.end();
}

// These marks neither end a piece nor start one. So "c++" stays whole, while "#rust" starts at 'r'
// and becomes "rust".
bool is_term_mark(const unicode::Char& c) { return c.value == '#' || c.value == '+'; }

}  // namespace

std::vector<std::string> match_terms(std::string_view text) {
  const std::string lowered = unicode::to_lower(text);
  const std::string_view s = lowered;
  std::vector<std::string> terms;

  // A piece runs from its first letter or digit (leading "#" and "+" are dropped) to the next
  // character that is neither alphanumeric nor "#" nor "+".
  std::optional<std::size_t> start;
  auto close_piece = [&](std::size_t end) {
    if (!start) return;
    std::string_view piece = s.substr(*start, end - *start);
    start.reset();
    // The length is in bytes, so "go" and "c#" are dropped while a two-letter word in a multi-byte
    // script may pass.
    if (piece.size() < 3 || is_stop_word(piece)) return;
    if (std::find(terms.begin(), terms.end(), piece) != terms.end()) return;
    terms.emplace_back(piece);
  };

  // Scanning stops once kMaxMatchTerms terms are found. i moves by whole characters, so a
  // multi-byte character is never split.
  for (std::size_t i = 0; i < s.size() && terms.size() < kMaxMatchTerms;) {
    const auto c = unicode::char_at(s, i);
    if (unicode::is_alphanumeric(c)) {
      if (!start) start = i;
    } else if (!is_term_mark(c)) {
      close_piece(i);
    }
    i += c.length;
  }
  // This closes the piece still open at the end of the text, unless the list is already full.
  if (terms.size() < kMaxMatchTerms) close_piece(s.size());
  return terms;
}

// Quoting each term as a phrase lets '+' and '#' pass as plain text. A term never holds '"',
// because that character ends a piece.
std::optional<std::string> build_match_query(std::string_view text) {
  const auto terms = match_terms(text);
  if (terms.empty()) return std::nullopt;
  std::string query;
  for (const auto& term : terms) {
    if (!query.empty()) query += " OR ";
    query += '"';
    query += term;
    query += '"';
  }
  return query;
}

}  // namespace orvane::prep
