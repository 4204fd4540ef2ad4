/*
 * Builds the conversation text for an answer request from transcript lines and earlier answers.
 * Segments are labelled by source, and the last kPreviousAnswersQuoted answers are quoted, each
 * cut to kPreviousAnswerMaxScalars. That block goes ahead of the transcript tail, and the whole is
 * cut to kConversationMaxScalars characters.
 */
#include "copilot/conversation.h"

#include <fmt/format.h>

#include "core/text.h"

namespace orvane::copilot {
namespace {

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

std::string quoted_answer(const OrderedJson& value) {
  // Anything but an object with a string `answer` is quoted as empty.
  if (!value.is_object()) return {};
  auto it = value.find("answer");
  if (it == value.end() || !it->is_string()) return {};
  return text::trim(text::take_scalars(it->get_ref<const std::string&>(), kPreviousAnswerMaxScalars));
}

// keep_tail(lines joined with "\n", n) without joining an hour of transcript: only the last lines
// that reach past n characters can show in the tail.
std::string tail_of_lines(const std::vector<std::string>& lines, std::size_t n) {
  std::size_t first = lines.size(), count = 0;
  // Walks back from the last line, adding each line's length plus one newline for every line but
  // the last, until the count passes n. For example, with n = 10 and three 6-character lines, it
  // takes the last two lines (count 13), and keep_tail then cuts them to 10.
  while (first > 0 && count <= n) {
    --first;
    count += text::scalar_count(lines[first]) + (first + 1 < lines.size() ? 1 : 0);
  }
  std::string joined;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (i > first) joined += '\n';
    joined += lines[i];
  }
  return text::keep_tail(joined, n);
}

}  // namespace

std::vector<std::string> conversation_lines(const std::vector<storage::TranscriptSegment>& transcript,
                                            std::optional<std::int64_t> before_ms) {
  std::vector<std::string> lines;
  for (const auto& segment : transcript) {
    if (before_ms && segment.start_ms >= *before_ms) continue;
    // Only the exact source "systemAudio" is labelled Interviewer; every other source counts as
    // Candidate.
    lines.push_back(
        fmt::format("{}: {}", segment.source == "systemAudio" ? "Interviewer" : "Candidate", text::trim(segment.text)));
  }
  return lines;
}

std::string previous_answers_block(const std::vector<storage::LiveAnswer>& answers) {
  if (answers.empty()) return {};
  std::vector<std::string> parts{"=== PREVIOUS QUESTIONS & ANSWERS IN THIS ACTIVE SESSION ==="};
  // Numbering restarts at Q1 with the oldest quoted answer; for example, with 6 answers, indices 2
  // to 5 become Q1 to Q4.
  std::size_t first = answers.size() > kPreviousAnswersQuoted ? answers.size() - kPreviousAnswersQuoted : 0;
  for (std::size_t i = first; i < answers.size(); ++i) {
    parts.push_back(fmt::format("Previous Q{}: {}\nCandidate Provided Answer: {}", i - first + 1,
                                text::trim(answers[i].question), quoted_answer(answers[i].answer)));
  }
  parts.push_back("=== END OF PREVIOUS SESSION Q&A ===\n");
  return join(parts, "\n");
}

std::string build_conversation(const std::vector<std::string>& lines, const std::vector<storage::LiveAnswer>& answers) {
  std::string transcript = text::trim(tail_of_lines(lines, kConversationMaxScalars));
  std::vector<std::string> parts;
  if (auto block = previous_answers_block(answers); !block.empty()) parts.push_back(std::move(block));
  if (!transcript.empty()) parts.push_back(std::move(transcript));
  return text::keep_tail(join(parts, "\n"), kConversationMaxScalars);
}

}  // namespace orvane::copilot
