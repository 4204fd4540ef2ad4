// live_answer as the copilot page and the answer shortcut call it: through the dispatcher, with a
// real database, the stand-in service and the account token in a file store.
#include <gtest/gtest.h>

#include <thread>

#include "support/answer_fixture.h"
#include "copilot/answer_commands.h"

namespace orvane {
namespace {

using copilot::kNoNewQuestionMessage;

// The constructor body can use answers because its default member initializer has already run by
// then.
class LiveAnswer : public test::AnswerFixture {
 protected:
  LiveAnswer() { copilot::register_live_answer_commands(dispatcher, answers); }

  // A null question asks the command to take the question from new interviewer speech, as the
  // later tests do; a null request id leaves the id to the command.
  commands::Reply ask(Json question, Json request_id = nullptr) {
    return call("live_answer", {{"question", std::move(question)}, {"requestId", std::move(request_id)}});
  }

  std::shared_ptr<copilot::LiveAnswers> answers = std::make_shared<copilot::LiveAnswers>(deps());
};

// System audio is quoted as "Interviewer" and microphone as "Candidate". The question and the
// custom instructions are sent trimmed, and with no stored answers the conversation is just the
// two quoted lines.
TEST_F(LiveAnswer, TypedQuestionSendsItsContextStoresTheAnswerAndAnnouncesIt) {
  auto s = state.settings.snapshot();
  s.answerStyle = "star";
  s.customInstructions = "  Keep it short.  ";
  ASSERT_TRUE(state.settings.save(s));
  add_segment("a", "systemAudio", 0, 2000, " Tell me about yourself. ");
  add_segment("b", "microphone", 2500, 4000, "I build compilers.");
  // The card id is passed as requestId and comes back unchanged in both announcements, so the page
  // can match them to its card.
  const std::string card = "card-7f3a9c1e-5b2d-4e8f-a1c3-9";  // a card id of about 30 bytes

  auto stored = ask("  Why this company?  ", card);
  ASSERT_TRUE(stored) << stored.error();

  auto bodies = bodies_sent_to("/api/live/answer");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(
      bodies[0].dump(),
      R"({"answerStyle":"star","conversation":"Interviewer: Tell me about yourself.\nCandidate: I build compilers.",)"
      R"("customInstructions":"Keep it short.","knowledge":[],"question":"Why this company?"})");

  EXPECT_EQ((*stored)["sessionId"], "s1");
  EXPECT_EQ((*stored)["question"], "Why this company?");
  EXPECT_EQ((*stored)["answer"]["answer"], "Suggested star answer to \"Why this company?\".");
  auto kept = storage::get_live_answers(*db, "s1");
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->size(), 1u);
  EXPECT_EQ(storage::to_json(kept->front()), *stored);

  // A typed question first announces pending with null speech times, then done with the stored
  // answer under the same request id.
  auto seen = answer_events();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].dump(), R"({"status":"pending","requestId":")" + card +
                                R"(","question":"Why this company?","askedAtMs":null,"heardUntilMs":null})");
  EXPECT_EQ(seen[1], (Json{{"status", "done"}, {"requestId", card}, {"answer", *stored}}));
}

// Answers 1 to 5 are stored with times 101 to 105, so only answers 2 to 5 are quoted. Their
// questions come out trimmed (" Q2 " becomes "Q2"). The fifth answer is cut at 300 characters: 290
// x's plus " andmore w", a cut in the middle of a word.
TEST_F(LiveAnswer, ConversationQuotesTheLastFourAnswersOfTheSession) {
  const std::string long_answer = std::string(290, 'x') + " andmore words past the cut";
  for (int n = 1; n <= 5; ++n) {
    std::string answer = n == 5 ? long_answer : "A" + std::to_string(n);
    ASSERT_TRUE(storage::insert_live_answer(
        *db, {"ans" + std::to_string(n), "s1", " Q" + std::to_string(n) + " ", Json{{"answer", answer}}, 100 + n}));
  }
  // The interviewer's speech follows the quoted block, after a blank line.
  add_segment("a", "systemAudio", 0, 2000, "What is a monad?");

  ASSERT_TRUE(ask("Next one?"));

  auto bodies = bodies_sent_to("/api/live/answer");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["conversation"],
            "=== PREVIOUS QUESTIONS & ANSWERS IN THIS ACTIVE SESSION ===\n"
            "Previous Q1: Q2\nCandidate Provided Answer: A2\n"
            "Previous Q2: Q3\nCandidate Provided Answer: A3\n"
            "Previous Q3: Q4\nCandidate Provided Answer: A4\n"
            "Previous Q4: Q5\nCandidate Provided Answer: " +
                long_answer.substr(0, 300) +
                "\n=== END OF PREVIOUS SESSION Q&A ===\n\n"
                "Interviewer: What is a monad?");
}

// 400 numbered words of 5 characters: 2000 characters with the spaces.
std::string two_thousand_characters() {
  // Word i is "w" plus i padded to four digits ("w0007", "w0042", "w0123"), so every word is 5
  // characters and word k starts at offset 6k.
  std::string text;
  for (int i = 0; i < 400; ++i)
    text += (i ? " " : "") + std::string(i < 10 ? "w000" : i < 100 ? "w00" : "w0") + std::to_string(i);
  return text.substr(0, 2000);
}

// The first ask sends the text as typed. The second sends nothing, so the same text is taken from
// the detected speech, and the two cuts come from opposite ends.
TEST_F(LiveAnswer, LongQuestionsAreCutTypedFromTheStartDetectedFromTheEndAtAWord) {
  const std::string text = two_thousand_characters();
  ASSERT_EQ(text.size(), 2000u);
  add_segment("long", "systemAudio", 0, 60000, text);

  ASSERT_TRUE(ask(text));
  ASSERT_TRUE(ask(nullptr));

  auto bodies = bodies_sent_to("/api/live/answer");
  ASSERT_EQ(bodies.size(), 2u);
  // A typed question keeps its first 1500 characters as they are, even where the cut splits a
  // word.
  EXPECT_EQ(bodies[0]["question"], text.substr(0, 1500));
  std::string tail = text.substr(500);
  // A detected question keeps its last 1500 characters. Offset 500 falls inside word 83 (offsets
  // 498 to 502), so the broken "083" is dropped and the question starts at "w0084".
  EXPECT_EQ(bodies[1]["question"], tail.substr(tail.find(' ') + 1));
  EXPECT_EQ(bodies[1]["question"].get<std::string>().substr(0, 5), "w0084");
}

TEST_F(LiveAnswer, DetectedQuestionsTakeNewInterviewerSpeechOnce) {
  add_segment("uh", "systemAudio", 0, 500, "Uh");
  // A lone "Uh" gives the no-new-question error and announces nothing.
  auto none = ask(nullptr);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), kNoNewQuestionMessage);
  EXPECT_TRUE(answer_events().empty());

  // The "Uh" is offered again with what follows; a repeat differing only in case and punctuation
  // is dropped, and the candidate's speech is only conversation.
  add_segment("c", "microphone", 600, 900, "Hello there.");
  add_segment("q1", "systemAudio", 1000, 3000, "Why did you leave?");
  add_segment("q2", "systemAudio", 3000, 4000, "why, did you LEAVE");
  // A question of only spaces is handled like a missing one, so the question is taken from the
  // interviewer segments.
  auto stored = ask(" ");
  ASSERT_TRUE(stored) << stored.error();
  auto bodies = bodies_sent_to("/api/live/answer");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["question"], "Uh Why did you leave?");
  EXPECT_EQ(bodies[0]["conversation"], "");
  auto seen = answer_events();
  ASSERT_EQ(seen.size(), 2u);
  // askedAtMs is the start of the first segment used (0, the "Uh"). heardUntilMs is the end of the
  // last one heard (4000), even though that repeat was dropped from the text.
  EXPECT_EQ(seen[0]["askedAtMs"], 0);
  EXPECT_EQ(seen[0]["heardUntilMs"], 4000);
  EXPECT_EQ(seen[0]["requestId"], seen[1]["requestId"]);
  // No request id was passed, so a 36-character id is made and shared by both announcements.
  EXPECT_EQ(seen[0]["requestId"].get<std::string>().size(), 36u);

  // The speech already answered counts as used, so asking again without new speech fails.
  auto again = ask(nullptr);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), kNoNewQuestionMessage);
}

// pending says whether the failure comes after the pending announcement (a service call was made)
// or before it (no account), which decides whether one or two events appear.
TEST_F(LiveAnswer, FailuresAreAnnouncedWithTheirSentence) {
  struct Case {
    const char* name;
    Json fault;  // null: sign out instead
    std::string message;
    bool pending;
  };
  const std::vector<Case> cases = {
      {"refused token", Json{{"path", "/api/live/answer"}, {"status", 401}, {"body", {{"error", "Unauthorized"}}}},
       std::string(api::kSessionEndedMessage), true},
      {"reply without result", Json{{"path", "/api/live/answer"}, {"status", 200}, {"body", {{"answer", "loose"}}}},
       "Unexpected response from Orvane", true},
      {"service error", Json{{"path", "/api/live/answer"}, {"status", 503}, {"body", {{"error", "Busy right now."}}}},
       "Busy right now.", true},
      {"signed out", nullptr, std::string(copilot::kNoAccountForAnswersMessage), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fault.is_null()) {
      ASSERT_TRUE(prep::forget_token(*credentials));
    } else {
      standin().fault(c.fault);
    }
    std::size_t before = answer_events().size();
    auto failed = ask("Any question?", "card-1");
    ASSERT_FALSE(failed);
    // rfind with position 0 is a prefix test: the error must start with the expected sentence and
    // may carry more text after it.
    EXPECT_EQ(failed.error().rfind(c.message, 0), 0u) << failed.error();

    auto seen = answer_events();
    // Events from earlier cases are dropped, so each case counts only its own announcements.
    seen.erase(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_EQ(seen.size(), c.pending ? 2u : 1u);
    EXPECT_EQ(seen.back(), (Json{{"status", "failed"},
                                 {"requestId", "card-1"},
                                 {"question", "Any question?"},
                                 {"message", failed.error()}}));
  }
  // None of the failures leaves a stored answer behind.
  EXPECT_TRUE(storage::get_live_answers(*db, "s1")->empty());
}

TEST_F(LiveAnswer, RefusedTokenKeepsTheSavedSignIn) {
  standin().fault({{"path", "/api/live/answer"}, {"status", 401}, {"body", {{"error", "Unauthorized"}}}});
  ASSERT_FALSE(ask("Any question?"));
  auto token = prep::saved_token(*credentials);
  ASSERT_TRUE(token);
  // The outer check is that the store could be read; the inner one is that a token is still saved
  // there.
  EXPECT_TRUE(token->has_value());
  for (const auto& [name, payload] : events_seen()) EXPECT_NE(name, "account-changed");
}

// The reply is held for 300 ms while the session switches to s2 at 100 ms. The answer must be
// filed under s1, the session in force when asked, and carry the question the service named.
TEST_F(LiveAnswer, AnswerIsFiledUnderTheSessionAskedIn) {
  // The service names its own question; the session ends and a new one starts meanwhile.
  standin().fault({{"path", "/api/live/answer"},
                   {"status", 200},
                   {"body", {{"result", {{"answer", "Because."}, {"question", "Why leave?"}}}}},
                   {"delayMs", 300}});
  std::thread newer_session([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    set_session("s2");
  });
  auto stored = ask("why did you leave");
  newer_session.join();
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ((*stored)["sessionId"], "s1");
  EXPECT_EQ((*stored)["question"], "Why leave?");

  // With no session at all, the answer is stored with a null session id instead of failing.
  set_session(std::nullopt);
  auto outside = ask("And before any session?");
  ASSERT_TRUE(outside) << outside.error();
  EXPECT_TRUE((*outside)["sessionId"].is_null());
}

}  // namespace
}  // namespace orvane
