// The stand-in's service replies carry what the app reads from them, for one signed-in account.
#include <gtest/gtest.h>

#include <chrono>

#include "api/api_client.h"
#include "api/endpoints.h"
#include "core/ids.h"
#include "standin_fixture.h"

namespace orvane::standin {
namespace {

namespace ep = api::endpoints;

class StandinReplies : public test::StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    if (HasFatalFailure()) return;
    token = sign_up("sam@example.com");
  }
  // Registers the given email with a fixed name, password and device name. It returns the reply's
  // token, or an empty string after a non-fatal failure, so a test can sign up a second account
  // and keep going.
  std::string sign_up(const std::string& email) {
    auto reply = client().post_anonymous(ep::kAuthRegister.path, Json{{"name", "Sam"},
                                                                      {"email", email},
                                                                      {"password", "password1"},
                                                                      {"deviceName", "Orvane on test"},
                                                                      {"acceptTerms", true}});
    EXPECT_TRUE(reply) << reply.error().message();
    return reply ? (*reply)["token"].get<std::string>() : std::string();
  }
  api::ApiClient client() { return api::ApiClient(standin().url()); }
  std::string token;
};

// False for a non-array and for an empty array, so a reply that leaves a list out or sends it
// empty fails the check, not only one with a non-string item.
bool all_strings(const Json& array) {
  if (!array.is_array() || array.empty()) return false;
  for (const auto& item : array)
    if (!item.is_string()) return false;
  return true;
}

TEST_F(StandinReplies, TranscriptionReturnsQueuedTextsThenEmpty) {
  // The queued texts are handed out in order, one per transcription; once they run out the reply
  // text is empty, which the third expected value checks.
  standin().queue_transcripts({"first words", "second words"});
  // A WAV with no samples: readable audio in which nothing is heard.
  Json body{
      {"audio", "UklGRiQAAABXQVZFZm10IBAAAAABAAEAgD4AAAB9AAACABAAZGF0YQAAAAA="}, {"language", "en"}, {"prompt", ""}};
  for (const char* expected : {"first words", "second words", ""})
    EXPECT_EQ(client().post(ep::kTranscribe.path, token, body).value(), (Json{{"text", expected}}));
  auto anonymous = client().post(ep::kTranscribe.path, "not-a-token", body);
  ASSERT_FALSE(anonymous);
  EXPECT_TRUE(anonymous.error().is_unauthorized());
}

TEST_F(StandinReplies, AnswersCarryTheCardMembers) {
  auto answer = client().post(ep::kLiveAnswer.path, token,
                              Json{{"question", "Why this role?"}, {"answerStyle", "star"}, {"knowledge", {"note"}}});
  ASSERT_TRUE(answer) << answer.error().message();
  const Json& result = (*answer)["result"];
  EXPECT_NE(result["answer"].get<std::string>().find("Why this role?"), std::string::npos);
  EXPECT_TRUE(all_strings(result["keyPoints"]));
  EXPECT_TRUE(all_strings(result["followUps"]));
  // The card holds the answer, its key points and its follow-ups; the question is not sent back
  // inside it.
  EXPECT_FALSE(result.contains("question"));

  EXPECT_TRUE(client().get(ep::kLiveAnswerWarmUp.path, ""));  // the warm-up needs no token

  // A 2 x 1 RGB picture: readable, and no wider than a reduced screenshot.
  auto screen =
      client().post(ep::kLiveScreen.path, token,
                    Json{{"image",
                          "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/"
                          "wEHAAH/4iOeWQAAAABJRU5ErkJggg=="}});
  ASSERT_TRUE(screen) << screen.error().message();
  EXPECT_TRUE((*screen)["result"]["question"].is_string());
  EXPECT_TRUE((*screen)["result"]["answer"].is_string());
  // Anything that is not a PNG data URL is refused with this exact message.
  auto not_png = client().post(ep::kLiveScreen.path, token, Json{{"image", "hello"}});
  ASSERT_FALSE(not_png);
  EXPECT_EQ(not_png.error().message(), "image must be a PNG data URL.");
  // A PNG data URL whose payload is, as the name says, the signature only is still refused, with
  // status 400.
  auto signature_only =
      client().post(ep::kLiveScreen.path, token, Json{{"image", "data:image/png;base64,iVBORw0KGgo="}});
  ASSERT_FALSE(signature_only);
  EXPECT_EQ(signature_only.error().status_code(), 400);
}

TEST_F(StandinReplies, PracticeRepliesFollowTheRequest) {
  auto profile = client().post(ep::kPracticeProfile.path, token,
                               Json{{"resumeText", "\n  Senior C++ engineer\nPython, SQL and Go; Google fan"}});
  ASSERT_TRUE(profile) << profile.error().message();
  // The headline is the first non-blank line of the résumé, trimmed. The skills come in the order
  // they appear, and "Google" after "Go" adds no entry.
  EXPECT_EQ((*profile)["headline"], "Senior C++ engineer");
  EXPECT_EQ((*profile)["skills"], (Json{"C++", "Python", "SQL", "Go"}));
  EXPECT_TRUE((*profile)["experiences"][0]["highlights"].is_array());
  EXPECT_TRUE((*profile)["education"][0]["institution"].is_string());
  EXPECT_TRUE((*profile)["projects"][0]["technologies"].is_array());

  auto questions =
      client().post(ep::kPracticeQuestions.path, token,
                    Json{{"jobTitle", "Engineer"}, {"focus", "behavioral"}, {"difficulty", "hard"}, {"count", 3}});
  ASSERT_TRUE(questions) << questions.error().message();
  const Json& list = (*questions)["result"]["questions"];
  // The reply holds exactly as many questions as "count" asks for, here 3.
  ASSERT_EQ(list.size(), 3u);
  for (const auto& q : list)
    for (const char* member : {"text", "category", "focus"}) EXPECT_TRUE(q[member].is_string()) << member;

  auto feedback = client().post(ep::kPracticeFeedback.path, token,
                                Json{{"question", "Tell me about a conflict"},
                                     {"answer", "I listened, proposed a plan and we shipped on time."},
                                     {"candidateFacts", {"Led a team of 4"}}});
  ASSERT_TRUE(feedback) << feedback.error().message();
  EXPECT_TRUE((*feedback)["score"].is_number());
  // The facts sent as candidateFacts come back unchanged as the evidence used.
  EXPECT_EQ((*feedback)["evidenceUsed"], Json::array({"Led a team of 4"}));
  for (const char* member : {"summary", "modelAnswer", "followUpQuestion"})
    EXPECT_TRUE((*feedback)[member].is_string());
  for (const char* member : {"strengths", "improvements", "talkingPoints"})
    EXPECT_TRUE(all_strings((*feedback)[member]));
  // The score appears both at the top level and inside "result", with the same value.
  EXPECT_EQ((*feedback)["result"]["score"], (*feedback)["score"]);
}

TEST_F(StandinReplies, CareerContextIsKeptPerAccount) {
  // The key is percent-encoded in the query: %3A stands for the ":" that the post below sends as
  // is.
  const std::string path = std::string(ep::kCareerContextGet.path) + "?key=career%3Aroadmap";
  // A key that was never stored reads back as null data, not as an error.
  EXPECT_EQ(client().get(path, token).value()["data"], nullptr);
  ASSERT_TRUE(
      client().post(ep::kCareerContextPost.path, token, Json{{"key", "career:roadmap"}, {"data", {{"done", 2}}}}));
  EXPECT_EQ(client().get(path, token).value()["data"], (Json{{"done", 2}}));

  std::string other = sign_up("other@example.com");
  // The second account reads null for the same key, so stored context is kept per account.
  EXPECT_EQ(client().get(path, other).value()["data"], nullptr);
}

TEST_F(StandinReplies, SupportHasArticlesAndAnswersQuestions) {
  auto articles = client().get(ep::kSupportGet.path, token);
  ASSERT_TRUE(articles);
  ASSERT_FALSE((*articles)["articles"].empty());
  for (const auto& a : (*articles)["articles"]) {
    EXPECT_TRUE(a["title"].is_string());
    // An article may carry its text as either "body" or "content".
    EXPECT_TRUE(a.contains("body") || a.contains("content"));
  }
  auto reply = client().post(ep::kSupportPost.path, token, Json{{"message", "Audio is silent"}, {"escalate", true}});
  ASSERT_TRUE(reply);
  EXPECT_NE((*reply)["reply"].get<std::string>().find("Audio is silent"), std::string::npos);
}

TEST_F(StandinReplies, DelayOnlyFaultAnswersNormallyAfterTheDelay) {
  standin().fault({{"path", std::string(ep::kLatest.path)}, {"delayMs", 300}});
  auto before = now_ms();
  auto latest = client().get(ep::kLatest.path, "");
  ASSERT_TRUE(latest);
  EXPECT_EQ((*latest)["version"], ORVANE_VERSION);
  EXPECT_GE(now_ms() - before, 300);
}

TEST_F(StandinReplies, EveryTableEndpointIsAnswered) {
  // No endpoint of the shared table falls through to the stand-in's "unknown path" 404.
  for (const auto& e : ep::kAll) {
    SCOPED_TRACE(std::string(e.path));
    // A placeholder error so the result can be assigned inside the switch; every path that reaches
    // the check below overwrites it first.
    api::ApiResult<Json> reply = std::unexpected(api::ApiError::failed(""));
    switch (e.method) {
      case api::Method::Get:
        reply = client().get(e.path, token);
        break;
      case api::Method::Post:
        reply = client().post(e.path, token, Json::object());
        break;
      default:
        // Methods other than GET and POST are skipped, because this loop has no client call for
        // them.
        continue;
    }
    if (!reply) {
      EXPECT_NE(reply.error().message(), "This feature isn't available on the Orvane server yet.");
    }
  }
}

}  // namespace
}  // namespace orvane::standin
