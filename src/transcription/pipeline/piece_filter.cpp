/*
 * Filters transcript pieces in stages the pipeline calls in order. screen_piece judges a piece on
 * its own, remove_repetition compares the survivor with the source's context, append_to_context
 * records the accepted text, and piece_times places it on the session clock. Words are compared in
 * a normalised form built with ICU (lower case, letters, digits and apostrophes only), so case and
 * punctuation never affect a match.
 */
#include "transcription/pipeline/piece_filter.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <vector>

#include "core/text.h"

namespace orvane::transcription::pipeline {
namespace {

// Whole normalised texts that are noise unless the engine is sure.
constexpr std::array<std::string_view, 6> kFillers = {"you", "bye", "thank you", "thanks", "okay", "so"};
// Phrases that engines trained on subtitles invent in silence; any text containing one is suspect.
constexpr std::array<std::string_view, 10> kPhantoms = {
    "thanks for watching", "thank you for watching", "please subscribe",
    "like and subscribe",  "subtitles by",           "transcription by",
    "amara org",           "little bit of a video",  "see you in the next video",
    "see you next time"};

// A negative c is U8_NEXT's marker for ill-formed bytes. ICU's alphabetic property covers letters
// of every script, and the three number categories add digits and other numerals.
bool is_letter_or_digit(UChar32 c) {
  if (c < 0) return false;
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(c);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_space(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

// Calls fn(code point) for each character; an invalid byte comes as a negative value.
template <class Fn>
void for_each_char(std::string_view s, Fn&& fn) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto length = static_cast<std::int32_t>(s.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    // U8_NEXT moves i past one code point, or past the ill-formed bytes, and sets c negative for
    // ill-formed input.
    U8_NEXT(bytes, i, length, c);
    fn(c);
  }
}

void append_lower(std::string& out, UChar32 c) {
  const UChar32 lower = u_tolower(c);
  char buffer[U8_MAX_LENGTH];
  std::int32_t length = 0;
  UBool error = false;
  U8_APPEND(buffer, length, U8_MAX_LENGTH, lower, error);
  // On a conversion error the character is left out, so no partial sequence is written.
  if (!error) out.append(buffer, static_cast<std::size_t>(length));
}

// Lower-cased letters, digits and apostrophes of one word; everything else left out.
std::string normalise_word(std::string_view word) {
  std::string out;
  for_each_char(word, [&](UChar32 c) {
    if (c == '\'' || is_letter_or_digit(c)) append_lower(out, c);
  });
  return out;
}

// The words of a text as separated by Unicode white space.
std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  // -1 means no word is open. Ill-formed bytes are not spaces, so they stay inside a word.
  std::int32_t word_start = -1;
  for (std::int32_t i = 0; i < length;) {
    const std::int32_t at = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (is_space(c)) {
      if (word_start >= 0) words.push_back(text.substr(word_start, at - word_start));
      word_start = -1;
    } else if (word_start < 0) {
      word_start = at;
    }
  }
  if (word_start >= 0) words.push_back(text.substr(word_start));
  return words;
}

std::vector<std::string> normalise_words(const std::vector<std::string_view>& words) {
  std::vector<std::string> out;
  out.reserve(words.size());
  for (auto word : words) out.push_back(normalise_word(word));
  return out;
}

bool has_letter_or_digit(std::string_view text) {
  bool found = false;
  for_each_char(text, [&](UChar32 c) { found = found || is_letter_or_digit(c); });
  return found;
}

bool is_bracketed(std::string_view text) {
  // Only a bracket pair around the whole text counts: "(music)" and "[laughter]" match, but "(hi)
  // there" does not.
  return (text.starts_with('(') && text.ends_with(')')) || (text.starts_with('[') && text.ends_with(']'));
}

bool is_filler_or_phantom(std::string_view normalised) {
  // Fillers must equal the whole text, but phantoms match anywhere, so "oh thanks for watching
  // everyone" is caught.
  if (std::ranges::find(kFillers, normalised) != kFillers.end()) return true;
  return std::ranges::any_of(kPhantoms,
                             [&](std::string_view p) { return normalised.find(p) != std::string_view::npos; });
}

}  // namespace

std::string normalise_text(std::string_view text) {
  std::string out;
  bool pending_space = false;
  for_each_char(text, [&](UChar32 c) {
    if (c == '\'' || is_letter_or_digit(c)) {
      // Each run of non-word characters becomes a single space, and none is written before the
      // first word: "Hello, World!" gives "hello world".
      if (pending_space && !out.empty()) out.push_back(' ');
      pending_space = false;
      append_lower(out, c);
    } else {
      pending_space = true;
    }
  });
  return out;
}

std::optional<std::string> screen_piece(const cloud::TranscriptPiece& piece) {
  std::string text = text::trim(piece.text);
  if (piece.confidence < kLowestConfidence || piece.no_speech_prob > kHighestNoSpeechProb) return std::nullopt;
  if (text.empty() || is_bracketed(text)) return std::nullopt;
  if (piece.confidence < kSureConfidence && is_filler_or_phantom(normalise_text(text))) return std::nullopt;
  // Comes last, so text made only of punctuation, such as "...", is dropped here.
  if (!has_letter_or_digit(text)) return std::nullopt;
  return text;
}

std::optional<std::string> remove_repetition(std::string_view text, std::string_view context) {
  auto context_words = normalise_words(split_words(context));
  if (context_words.size() > kContextWordsCompared)
    context_words.erase(context_words.begin(), context_words.end() - kContextWordsCompared);
  const auto raw_words = split_words(text);
  const auto new_words = normalise_words(raw_words);

  const auto spoken =
      static_cast<std::size_t>(std::ranges::count_if(new_words, [](const auto& w) { return !w.empty(); }));
  if (spoken == 0) return std::nullopt;
  // A piece of at least three spoken words that occurs as a contiguous run in the compared context
  // is a repeat. Shorter pieces are never dropped as repeats.
  if (spoken >= kShortestRepeatWords && context_words.size() >= new_words.size() &&
      !std::ranges::search(context_words, new_words).empty())
    return std::nullopt;

  std::size_t overlap = 0;
  // Finds the longest end of the context that equals the start of the piece, from two words up to
  // one fewer than the piece, so at least one word remains. Example: the context ends "we should
  // meet" and the piece is "should meet tomorrow"; k = 2 matches, leaving "tomorrow".
  for (std::size_t k = std::min(new_words.size() - 1, context_words.size()); k >= kSmallestOverlapWords; --k) {
    if (std::equal(context_words.end() - static_cast<std::ptrdiff_t>(k), context_words.end(), new_words.begin())) {
      overlap = k;
      break;
    }
  }

  std::string out;
  // Raw words are joined rather than normalised ones, so the stored text keeps its case and
  // punctuation.
  for (std::size_t i = overlap; i < raw_words.size(); ++i) {
    if (!out.empty()) out.push_back(' ');
    out.append(raw_words[i]);
  }
  return out;
}

void append_to_context(std::string& context, std::string_view text) {
  if (!context.empty()) context.push_back(' ');
  context.append(text);
  const std::size_t count = text::scalar_count(context);
  // Drops whole scalars from the front. With 650 scalars, the first 50 go and 600 remain.
  if (count > kContextMaxScalars) context.erase(0, text::take_scalars(context, count - kContextMaxScalars).size());
}

PieceTimes piece_times(std::int64_t segment_start_ms, std::int64_t segment_end_ms,
                       const cloud::TranscriptPiece& piece) {
  // A negative piece start is clamped to the segment start, and the end is clamped to the segment
  // end but never placed before the start. Example: segment 10000–12000 and piece 1500–2600 give
  // 11500–12000.
  const std::int64_t start = segment_start_ms + std::max<std::int64_t>(piece.start_ms, 0);
  const std::int64_t end = std::max(start, std::min(segment_start_ms + piece.end_ms, segment_end_ms));
  return {start, end};
}

}  // namespace orvane::transcription::pipeline
