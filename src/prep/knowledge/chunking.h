#pragma once
// Cuts a knowledge document into the chunks the full-text index searches: paragraphs gathered one
// per line into chunks of up to about 700 characters, long paragraphs cut at a sentence end once a
// piece is long enough. Pure: no database, no state; callable from any thread.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::prep {

// Lengths are Unicode scalar values.
inline constexpr std::size_t kChunkLimit = 700;
// A piece of a long paragraph that has this many characters closes at its next sentence end.
inline constexpr std::size_t kSentenceCutFrom = 467;
// Chunks with fewer letters and digits than this are dropped.
inline constexpr std::size_t kMinChunkAlphanumerics = 3;

// The chunks of a (trimmed) text, in order. Only a single word longer than kChunkLimit makes a
// longer chunk. Empty when nothing readable is left.
std::vector<std::string> chunk_text(std::string_view text);

}  // namespace orvane::prep
