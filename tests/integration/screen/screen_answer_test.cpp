// live_screen_answer with a captured picture the test makes: the stand-in decodes it and checks
// its size, and an unchanged screen is answered from the last reply.
#include <gtest/gtest.h>

#include "support/answer_fixture.h"
#include "screen/screen_commands.h"

namespace orvane {
namespace {

// Exercises the live_screen_answer command end to end, with a capture hook that either fails with
// capture_error or returns a synthetic 1920 x 1080 BGRX frame. Before calling, a test tells the
// server behind standin() what display size to expect. The test then reads back the bodies that
// server received and the answer events the fixture collected. The tests cover three things: two
// identical captures cost one request, a reply without a question is filed with the session's
// earlier answers, and each failure is announced as a pending event followed by a failed one.
platform::ScreenPixels display_of(int width, int height) {
  platform::ScreenPixels pixels{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  // Each byte gets i * 7 / 4096, truncated to 8 bits, so the frame is a fixed gradient rather than
  // all zeros: bytes 0 to 585 are 0 and byte 586 is 1, because 586 * 7 = 4102. Two captures
  // therefore produce identical pixels.
  for (std::size_t i = 0; i < pixels.bgrx.size(); ++i) pixels.bgrx[i] = static_cast<std::uint8_t>(i * 7 / 4096);
  return pixels;
}

// Registers the screen commands on the fixture's dispatcher, with the fixture's deps() and a
// capture hook the tests steer through capture_error.
class ScreenAnswer : public test::AnswerFixture {
 protected:
  ScreenAnswer() {
    screen::register_screen_commands(dispatcher, std::make_shared<screen::ScreenAnswers>(screen::ScreenDeps{
                                                     .answers = deps(),
                                                     .capture = [this]() -> Result<platform::ScreenPixels> {
                                                       // Dereferencing the optional means a set
                                                       // capture_error becomes the exact failure text the
                                                       // command reports.
                                                       if (capture_error) return fail(*capture_error);
                                                       return display_of(1920, 1080);
                                                     },
                                                 }));
  }

  // While this is empty, every capture succeeds with the 1920 x 1080 frame.
  std::optional<std::string> capture_error;
};

TEST_F(ScreenAnswer, UnchangedScreenIsAskedOnceAndAnsweredTwice) {
  // Sets the display size the server checks the uploaded picture against, and runs with no
  // session.
  standin().dev_post("/dev/screen", {{"width", 1920}, {"height", 1080}});
  set_session(std::nullopt);

  auto first = call("live_screen_answer");
  ASSERT_TRUE(first) << first.error();
  auto second = call("live_screen_answer");
  ASSERT_TRUE(second) << second.error();

  auto bodies = bodies_sent_to("/api/live/screen");
  ASSERT_EQ(bodies.size(), 1u);  // the stand-in accepted a 960 x 540 PNG
  std::vector<std::string> members;
  for (const auto& [key, value] : bodies[0].items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"answerStyle", "image", "knowledge"}));

  EXPECT_EQ((*first)["question"], "Solve the problem shown on the screen");
  EXPECT_EQ((*second)["answer"], (*first)["answer"]);
  // The second call reuses the first reply's answer but is still stored as its own record with a
  // new id.
  EXPECT_NE((*second)["id"], (*first)["id"]);
  auto seen = answer_events();
  // Each call announces two events, pending then done, so two calls produce four.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0]["status"], "pending");
  EXPECT_EQ(seen[0]["question"], "Analyzing screen question…");
  EXPECT_EQ(seen[1]["status"], "done");
  // The done event carries the whole record the command returned.
  EXPECT_EQ(seen[3]["answer"], *second);
}

TEST_F(ScreenAnswer, ReplyWithoutQuestionIsFiledAsScreenQuestionWithTheSessionsAnswers) {
  // Stores an earlier answer in session s1, which the request is expected to include as
  // conversation context.
  ASSERT_TRUE(storage::insert_live_answer(*db, {"ans1", "s1", "Earlier?", Json{{"answer", "Earlier."}}, 5}));
  // Forces a 200 reply whose result has an answer but no question, so the command has to supply
  // the question text itself.
  standin().fault({{"path", "/api/live/screen"}, {"status", 200}, {"body", {{"result", {{"answer", "Use a heap."}}}}}});

  auto stored = call("live_screen_answer");
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ((*stored)["question"], "Screen Question");
  EXPECT_EQ((*stored)["sessionId"], "s1");
  auto bodies = bodies_sent_to("/api/live/screen");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["conversation"],
            "=== PREVIOUS QUESTIONS & ANSWERS IN THIS ACTIVE SESSION ===\n"
            "Previous Q1: Earlier?\nCandidate Provided Answer: Earlier.\n"
            "=== END OF PREVIOUS SESSION Q&A ===");
}

TEST_F(ScreenAnswer, FailuresAreAnnounced) {
  struct Case {
    const char* name;
    std::optional<std::string> capture_error;
    Json display;  // what the stand-in expects
    std::string message;
  };
  // The second case sets the server's expected display to 2560 x 1440, from which it derives
  // 853x480, while the picture sent is still 960x540, so the request is refused.
  const std::vector<Case> cases = {
      {"capture fails", "Could not access screen device context.", nullptr, "Could not access screen device context."},
      {"picture of another size", std::nullopt, Json{{"width", 2560}, {"height", 1440}},
       "image is 960x540, expected 853x480."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    capture_error = c.capture_error;
    // A null display leaves the server's expected size as it was.
    if (!c.display.is_null()) standin().dev_post("/dev/screen", c.display);
    // Counting the events first keeps each case from seeing events left by earlier cases.
    std::size_t before = answer_events().size();
    auto failed = call("live_screen_answer");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), c.message);
    auto seen = answer_events();
    ASSERT_EQ(seen.size() - before, 2u);
    EXPECT_EQ(seen[before]["status"], "pending");
    EXPECT_EQ(seen.back()["status"], "failed");
    EXPECT_EQ(seen.back()["message"], c.message);
  }

  // With the stored token removed, the command stops before any pending event, so only one event
  // is announced.
  ASSERT_TRUE(prep::forget_token(*credentials));
  std::size_t before = answer_events().size();
  auto signed_out = call("live_screen_answer");
  ASSERT_FALSE(signed_out);
  EXPECT_EQ(signed_out.error(), "Sign in to your Orvane account to analyze screen questions.");
  EXPECT_EQ(answer_events().size() - before, 1u);
}

}  // namespace
}  // namespace orvane
