/*
 * Picks the interviewer's speech that no question has used yet from a transcript, joins it into
 * one question, and keeps a mark in milliseconds of how far that speech has been used. Segments
 * are compared in a normalized form (lower-case letters and digits, words separated by single
 * spaces), so repeated text is dropped, and the same code point walk counts letters and digits to
 * reject near-empty questions. The mark is the only state and is guarded by the tracker's mutex;
 * reset() puts it back to -1, so every segment of a new session that ends after -1 counts as new.
 */
#include "copilot/question_tracker.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "core/text.h"

namespace orvane::copilot {
namespace {

// Only segments with this source are used; every other source is skipped.
constexpr std::string_view kInterviewer = "systemAudio";

// Letters of any script count, and so does any character with a numeric type, not just the digits
// 0 to 9.
bool is_alnum(UChar32 c) {
  return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Calls fn for each code point; a malformed byte comes as a negative value.
template <class F>
void for_each_code_point(std::string_view text, F fn) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    // U8_NEXT moves i past the sequence even when it is malformed (c is then negative), so the
    // loop always ends.
    U8_NEXT(bytes, i, length, c);
    fn(c);
  }
}

void append_utf8(std::string& out, UChar32 c) {
  char buffer[U8_MAX_LENGTH];
  int32_t n = 0;
  UBool error = false;
  U8_APPEND(reinterpret_cast<uint8_t*>(buffer), n, U8_MAX_LENGTH, c, error);
  if (!error) out.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace

std::string comparison_form(std::string_view text) {
  std::string out;
  bool pending_space = false;
  for_each_code_point(text, [&](UChar32 c) {
    // Malformed bytes are dropped and do not split words.
    if (c < 0) return;
    if (u_isUWhiteSpace(c)) {
      // Leading white space sets no flag because out is still empty, and trailing white space
      // leaves a flag that is never used, so "  Hi,  there! " becomes "hi there".
      pending_space = !out.empty();
      return;
    }
    // Punctuation and symbols vanish without leaving a space, so "don't" becomes "dont".
    if (!is_alnum(c)) return;
    if (pending_space) out.push_back(' ');
    pending_space = false;
    append_utf8(out, u_tolower(c));
  });
  return out;
}

std::size_t count_alnum(std::string_view text) {
  std::size_t count = 0;
  for_each_code_point(text, [&](UChar32 c) { count += c >= 0 && is_alnum(c); });
  return count;
}

void QuestionTracker::reset() {
  std::lock_guard lock(mutex_);
  heard_until_ms_ = -1;
}

std::int64_t QuestionTracker::heard_until_ms() const {
  std::lock_guard lock(mutex_);
  return heard_until_ms_;
}

std::optional<DetectedQuestion> QuestionTracker::take_question(
    const std::vector<storage::TranscriptSegment>& transcript) {
  std::lock_guard lock(mutex_);
  std::vector<const storage::TranscriptSegment*> kept;
  std::vector<std::string> forms;
  // Starting from the mark means the mark can never move backwards.
  std::int64_t max_end = heard_until_ms_;
  for (const auto& segment : transcript) {
    // A segment that ends exactly at the mark counts as already heard.
    if (segment.source != kInterviewer || segment.end_ms <= heard_until_ms_) continue;
    // A segment whose text repeats still moves max_end, so its time is used up even though its
    // text is not.
    max_end = std::max(max_end, segment.end_ms);
    auto form = comparison_form(segment.text);
    // Only the first of several equal forms is kept, even when they are not next to each other.
    if (std::find(forms.begin(), forms.end(), form) != forms.end()) continue;
    forms.push_back(std::move(form));
    kept.push_back(&segment);
  }
  if (kept.empty()) return std::nullopt;

  std::string joined;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) joined.push_back(' ');
    joined += text::trim(kept[i]->text);
  }
  std::string question = text::keep_tail(joined, kDetectedQuestionMaxScalars);
  // For example, "Ok" has 2 letters, so the result is none and the mark stays put; that speech is
  // offered again together with whatever follows it.
  if (count_alnum(question) < kLeastQuestionAlnums) return std::nullopt;

  // The mark moves only when a question is returned.
  heard_until_ms_ = max_end;
  // asked_at_ms is the start of the first kept segment in transcript order, which need not be the
  // earliest start.
  return DetectedQuestion{std::move(question), kept.front()->start_ms, heard_until_ms_};
}

}  // namespace orvane::copilot
