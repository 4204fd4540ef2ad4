/*
 * Tests comparison_form and QuestionTracker::take_question. comparison_form lowercases text in any
 * script, drops punctuation and symbols, and collapses white space. take_question joins the
 * interviewer ("systemAudio") segments it has not yet consumed into one question, and it passes
 * over microphone segments and a segment whose comparison form repeats the one before. A text too
 * short to count is left unconsumed and offered again on the next call, and heard_until_ms records
 * how far the tracker has consumed.
 */
#include "copilot/question_tracker.h"

#include <gtest/gtest.h>

namespace orvane::copilot {
namespace {

// Builds a segment from the "systemAudio" source, which the tracker treats as the interviewer.
storage::TranscriptSegment interviewer(std::int64_t start, std::int64_t end, std::string text) {
  storage::TranscriptSegment segment;
  segment.source = "systemAudio";
  segment.start_ms = start;
  segment.end_ms = end;
  segment.text = std::move(text);
  return segment;
}

TEST(ComparisonForm, KeepsLettersDigitsAndWordsOfAnyScript) {
  struct Case {
    std::string text, form;
  };
  // "C++" keeps only its letter, tabs and newlines become single spaces, Cyrillic is lowercased,
  // and "½" survives as a numeric character.
  for (const auto& c : std::vector<Case>{{"  Why, did you LEAVE?! ", "why did you leave"},
                                         {"C++ in 2024\tand\nRust", "c in 2024 and rust"},
                                         {"Почему ВЫ ушли?", "почему вы ушли"},
                                         {"Ünïcödé — ½ ok", "ünïcödé ½ ok"},
                                         {"?!", ""}}) {
    EXPECT_EQ(comparison_form(c.text), c.form) << c.text;
  }
}

TEST(QuestionTracker, TakesEachPieceOfInterviewerSpeechOnce) {
  QuestionTracker tracker;
  std::vector<storage::TranscriptSegment> transcript{interviewer(0, 400, "Uh")};
  EXPECT_FALSE(tracker.take_question(transcript));  // two letters: offered again later
  EXPECT_EQ(tracker.heard_until_ms(), -1);

  auto candidate = interviewer(500, 900, "Sure thing.");
  candidate.source = "microphone";
  transcript.push_back(candidate);
  // The surrounding spaces are trimmed from the text of the question.
  transcript.push_back(interviewer(1000, 3000, " What is a B-tree? "));
  // Its comparison form matches the segment before it, so it adds no text, but its end time still
  // moves heard_until_ms to 3500.
  transcript.push_back(interviewer(3000, 3500, "what is a b-tree"));
  auto question = tracker.take_question(transcript);
  ASSERT_TRUE(question);
  // The earlier "Uh" is joined in front and the microphone line is left out, so asked_at_ms is the
  // start of that first segment.
  EXPECT_EQ(question->question, "Uh What is a B-tree?");
  EXPECT_EQ(question->asked_at_ms, 0);
  EXPECT_EQ(question->heard_until_ms, 3500);
  // Every segment has been consumed, so repeating the call yields nothing.
  EXPECT_FALSE(tracker.take_question(transcript));

  transcript.push_back(interviewer(3600, 5000, "And a trie?"));
  question = tracker.take_question(transcript);
  ASSERT_TRUE(question);
  EXPECT_EQ(question->question, "And a trie?");

  // reset returns the tracker to its starting state, with nothing heard (-1).
  tracker.reset();
  EXPECT_EQ(tracker.heard_until_ms(), -1);
}

}  // namespace
}  // namespace orvane::copilot
