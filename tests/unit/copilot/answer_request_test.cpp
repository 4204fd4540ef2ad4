/*
 * Tests how request bodies for the answer and screen services, the transcript excerpt and the
 * request id are built. answer_request_body trims the job fields and cuts the description to 6000
 * characters. Its members come out in alphabetical order. screen_request_body leaves out empty
 * members and cuts the description without trimming it. build_conversation is checked against
 * keep_tail of the newline-joined lines at 4000, and request_id_or_new keeps an id of 1 to 64
 * bytes and otherwise makes a 36-character one.
 */
#include <gtest/gtest.h>

#include "copilot/answer_events.h"
#include "copilot/conversation.h"
#include "copilot/live_answers.h"
#include "core/text.h"
#include "screen/screen_answers.h"

namespace orvane {
namespace {

TEST(AnswerRequest, JobMembersAreTrimmedCutAndInAlphabeticalOrder) {
  settings::Settings s;
  s.answerStyle = "detailed";
  // The leading space counts toward the 6000-character cut, so the cut keeps that space plus 5999
  // 'd's, and trimming then removes the space.
  prep::Job job{.id = "j",
                .title = "  Staff Engineer ",
                .company = " Initech ",
                .description = " " + std::string(6100, 'd'),
                .updated_at_ms = 0};
  // The conversation "  talk  " and the job fields are trimmed, while the empty custom
  // instructions are still sent as an empty string.
  Json body = copilot::answer_request_body("Q?", "  talk  ", s, job, {"fact one"});
  std::vector<std::string> members;
  for (const auto& [key, value] : body.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"answerStyle", "company", "conversation", "customInstructions",
                                               "jobDescription", "jobTitle", "knowledge", "question"}));
  EXPECT_EQ(body["company"], "Initech");
  EXPECT_EQ(body["conversation"], "talk");
  EXPECT_EQ(body["customInstructions"], "");
  EXPECT_EQ(body["jobDescription"], std::string(5999, 'd'));  // first 6000 characters, then trimmed
  EXPECT_EQ(body["jobTitle"], "Staff Engineer");

  // The screen request leaves out what is empty and doesn't trim the description it sends.
  job.company = "  ";
  // With the company now blank, the screen body drops it, along with the absent conversation and
  // custom instructions, yet it still lists knowledge for the empty list.
  Json screen = screen::screen_request_body("data:image/png;base64,AA==", s, job, {}, " ");
  members.clear();
  for (const auto& [key, value] : screen.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"answerStyle", "image", "jobDescription", "jobTitle", "knowledge"}));
  // The same 6000-character cut as above, but the leading space survives because this body is not
  // trimmed.
  EXPECT_EQ(screen["jobDescription"], " " + std::string(5999, 'd'));
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// Puts "\n" only between lines, so n lines add n-1 characters and there is no trailing newline.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

// The transcript part is the word-aligned tail of all lines joined, however long the transcript.
TEST(Conversation, TranscriptIsTheTailOfEveryLineJoined) {
  // The totals sit on both sides of the 4000-character limit, and the line lengths run from one
  // character to longer than the whole limit.
  for (std::size_t total : {10u, 3999u, 4000u, 4001u, 4002u, 8001u, 9000u}) {
    for (std::size_t line_length : {1u, 7u, 120u, 4000u, 5000u}) {
      SCOPED_TRACE(testing::Message() << total << " characters in lines of " << line_length);
      std::vector<std::string> lines;
      std::size_t made = 0;
      for (int n = 0; made < total; ++n) {
        // Leaves room for the newline before every line after the first, so the joined text has
        // exactly `total` characters. For total 10 with lines of 7: "aaaa aa" (7), then a newline
        // (8), then 2 more characters, giving 10.
        std::size_t length = std::min(line_length, total - made - (lines.empty() ? 0 : 1));
        if (!lines.empty()) ++made;
        // When only the separator fits (total 8, lines of 7), the loop counts it and stops, so the
        // text ends with no empty line.
        if (length == 0) break;
        std::string line;
        // A space every fifth character gives keep_tail words to align on. Odd-numbered lines use
        // the two-byte "é", so character and byte counts differ.
        for (std::size_t i = 0; i < length; ++i) line += i % 5 == 4 ? " " : (n % 2 ? "é" : "a");
        lines.push_back(line);
        made += length;
      }
      EXPECT_EQ(copilot::build_conversation(lines, {}), text::trim(text::keep_tail(joined(lines), 4000)));
    }
  }
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(AnswerRequest, CardIdIsKeptWhenItHasOneTo64Bytes) {
  struct Case {
    std::optional<std::string> requested;
    bool kept;
  };
  // The limit is in bytes: 32 copies of "é" make 64 bytes and are kept, although they are only 32
  // characters.
  for (const auto& c : std::vector<Case>{{std::nullopt, false},
                                         {"", false},
                                         {"c", true},
                                         {std::string(64, 'x'), true},
                                         {std::string(65, 'x'), false},
                                         {repeat("é", 32), true},      // 64 bytes
                                         {repeat("é", 33), false}}) {  // 33 characters, 66 bytes
    auto id = copilot::request_id_or_new(c.requested);
    if (c.kept) {
      EXPECT_EQ(id, *c.requested);
    } else {
      EXPECT_EQ(id.size(), 36u);  // a new UUID
      // A replacement id never equals what was asked for, and a missing id is compared as the
      // empty string.
      EXPECT_NE(id, c.requested.value_or(""));
    }
  }
}

}  // namespace
}  // namespace orvane
