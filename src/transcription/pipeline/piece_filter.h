#pragma once
// What the pipeline does to each transcript piece before storing it: throws away low-quality
// pieces, sound annotations, filler words and subtitle phantoms, then drops text that repeats the
// source's recent transcript and trims words that merely continue it (split segments overlap by
// 300 ms, so a continuation starts with the last words of the previous piece).
//
// Pure functions, no locks and no threads: the pipeline holds its context lock around
// remove_repetition and append_to_context so that two workers never interleave on one context.
// Texts are UTF-8; letters and digits are those of any script; lengths count Unicode scalars.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "transcription/cloud/cloud_transcriber.h"

namespace orvane::transcription::pipeline {

inline constexpr float kLowestConfidence = 0.4f;
inline constexpr float kHighestNoSpeechProb = 0.8f;
// Filler words and subtitle phantoms survive only when the engine is at least this sure.
inline constexpr float kSureConfidence = 0.9f;
inline constexpr std::size_t kContextMaxScalars = 600;
inline constexpr std::size_t kContextWordsCompared = 80;
inline constexpr std::size_t kShortestRepeatWords = 3;
inline constexpr std::size_t kSmallestOverlapWords = 2;

// Lower case; letters, digits and apostrophes kept, every other character a word break; words
// joined by single spaces.
std::string normalise_text(std::string_view text);

// The piece's trimmed text when it passes the checks that need no context (quality, emptiness,
// bracketed annotations, fillers and phantoms, no letter or digit); none when it is thrown away.
std::optional<std::string> screen_piece(const cloud::TranscriptPiece& piece);

// The text to store once the source's context is taken into account: none when the piece repeats
// the context word for word; otherwise its words after any overlap (2 words or more) with the
// context's end, joined by single spaces.
std::optional<std::string> remove_repetition(std::string_view text, std::string_view context);

// Adds an accepted text to a source's context (a space between), keeping the last 600 scalars.
void append_to_context(std::string& context, std::string_view text);

struct PieceTimes {
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
};
// A piece's times on the session time base, kept inside its segment.
PieceTimes piece_times(std::int64_t segment_start_ms, std::int64_t segment_end_ms, const cloud::TranscriptPiece& piece);

}  // namespace orvane::transcription::pipeline
