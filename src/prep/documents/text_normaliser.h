#pragma once
// The one shape of text every document format is turned into: single spaces inside lines, at most
// one blank line in a row, no surrounding white space, at most 30 000 characters.
//
// Threads: free functions without state; safe from any thread.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/error.h"

namespace orvane::prep {

inline constexpr std::size_t kDocumentTextLimit = 30'000;     // Unicode scalar values
inline constexpr std::size_t kFewestReadableCharacters = 50;  // letters and digits

// Lines split at "\n" (a "\r" before it dropped), each line's white space runs (Unicode White_Space)
// made into single spaces and trimmed, runs of empty lines made into one, the whole trimmed.
// Bytes that are not UTF-8 are kept as they are and count as neither space nor letter.
std::string collapse_white_space(std::string_view text);

// collapse_white_space, then the refusal of a text with fewer than 50 letters and digits (Unicode
// alphabetic or numeric), then the first 30 000 scalar values, trimmed again after the cut.
Result<std::string> normalise_document_text(std::string_view text);

}  // namespace orvane::prep
