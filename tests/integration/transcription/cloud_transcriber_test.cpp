// The transcription call against the stand-in: what is sent, what comes back, and the one retry.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "api/api_client.h"
#include "api/endpoints.h"
#include "core/base64.h"
#include "core/logging.h"
#include "standin_fixture.h"
#include "transcription/cloud/cloud_transcriber.h"
#include "transcription/cloud/wav.h"

namespace orvane::transcription::cloud {
namespace {

using namespace std::chrono_literals;
constexpr std::string_view kPath = "/api/live/transcribe";

class CloudTranscriberTest : public test::StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    if (HasFatalFailure()) return;
    // The base address ends in "/", so every call in this fixture is made with a trailing slash on
    // it.
    config.base_url = standin().url() + "/";
    start_over();
  }

  // A reset stand-in with one signed-in account, for each case of a table.
  void start_over() {
    standin().reset();
    auto reply = api::ApiClient(standin().url())
                     .post_anonymous(api::endpoints::kAuthRegister.path, Json{{"name", "Sam"},
                                                                              {"email", "sam@example.com"},
                                                                              {"password", "password1"},
                                                                              {"deviceName", "test"},
                                                                              {"acceptTerms", true}});
    ASSERT_TRUE(reply) << reply.error().message();
    // Each case gets a new token, and the Authorization check compares against this one.
    config.token = (*reply)["token"].get<std::string>();
    // Pauses recorded by the previous case would otherwise show up in this case's retry checks.
    pauses.clear();
  }

  // The sleep function handed to transcribe only records each wait, so retries cost no time and
  // their length can be compared exactly.
  TranscribeResult call(std::string_view context = "") {
    return transcribe(config, segment, context, [this](std::chrono::milliseconds d) { pauses.push_back(d); });
  }

  // Only Warn lines of the cloud target count, which leaves out transport warnings logged under
  // the API target.
  std::vector<std::string> warnings(const log::Capture& capture) const {
    std::vector<std::string> out;
    for (const auto& r : capture.records())
      if (r.level == log::Level::Warn && r.target == log::kCloud) out.push_back(r.message);
    return out;
  }

  TranscriberConfig config;
  // 12 345 samples at 16 kHz last 771.5625 ms, which the piece's end time truncates to 771.
  std::vector<float> segment = std::vector<float>(12345, 0.1f);  // 771.5625 ms
  std::vector<std::chrono::milliseconds> pauses;
};

struct BodyCase {
  const char* name;
  std::string language;
  std::optional<std::string> prefix;
  std::string context;
  Json expected;  // the body without "audio"
};

TEST_F(CloudTranscriberTest, SendsTheSegmentWithLanguageAndPromptOnlyWhenSet) {
  const std::vector<BodyCase> cases = {
      {"nothing but audio", "", std::nullopt, "", Json::object()},
      {"language", "en", std::nullopt, "", {{"language", "en"}}},
      {"blank prefix, no context", "", "  ", "  ", Json::object()},
      {"context only", "", std::nullopt, " and then ", {{"prompt", "and then"}}},
      {"prefix and context",
       "de",
       "Interview. Topics: Go.",
       "we used channels",
       {{"language", "de"}, {"prompt", "Interview. Topics: Go. we used channels"}}},
  };
  const std::string wav = encode_wav(segment);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_over();
    config.language = c.language;
    config.topics_prefix = c.prefix;
    // One queued text lets the call succeed with exactly one recorded request.
    standin().queue_transcripts({"ok"});
    ASSERT_TRUE(call(c.context));
    Json sent = standin().requests_to(kPath);
    ASSERT_EQ(sent.size(), 1u);
    // The recorded body is the raw request text, parsed here so its members can be compared.
    Json body = Json::parse(sent[0]["body"].get<std::string>());
    ASSERT_TRUE(body["audio"].is_string());
    EXPECT_EQ(base64::decode(body["audio"].get<std::string>()), wav);
    // With the audio removed, the rest must equal `expected` exactly, so a language or prompt that
    // should be absent fails the case even if sent as an empty string.
    body.erase("audio");
    EXPECT_EQ(body, c.expected);

    Json headers = sent[0]["headers"];
    // Returns the value of the first header with exactly this name, or an empty string when there
    // is none.
    auto header = [&](std::string_view name) {
      for (const auto& h : headers)
        if (h[0] == name) return h[1].get<std::string>();
      return std::string();
    };
    EXPECT_EQ(header("Authorization"), "Bearer " + config.token);
    EXPECT_EQ(header("Content-Type"), "application/json");
  }
}

TEST_F(CloudTranscriberTest, ReplyTextBecomesOnePieceWithFixedValues) {
  // The three texts answer three calls in order. The first is trimmed into a piece; the blank and
  // empty ones below give no piece.
  standin().queue_transcripts({"  Tell me about yourself.\n ", " \t ", ""});
  auto pieces = call();
  ASSERT_TRUE(pieces) << pieces.error().message();
  ASSERT_EQ(pieces->size(), 1u);
  const TranscriptPiece& piece = pieces->front();
  EXPECT_EQ(piece.text, "Tell me about yourself.");
  // The start is 0 and the end is the segment length; confidence and no-speech probability are
  // fixed values, not taken from the reply.
  EXPECT_EQ(piece.start_ms, 0);
  EXPECT_EQ(piece.end_ms, 771);
  EXPECT_FLOAT_EQ(piece.confidence, 0.85f);
  EXPECT_FLOAT_EQ(piece.no_speech_prob, 0.0f);

  // The labels follow the queue order: the second call gets the white-space text and the third
  // gets the empty one.
  for (const char* blank : {"white space", "empty"}) {
    SCOPED_TRACE(blank);
    auto none = call();
    ASSERT_TRUE(none) << none.error().message();
    EXPECT_TRUE(none->empty());
  }
  // Neither a success nor an empty text leads to a retry wait.
  EXPECT_TRUE(pauses.empty());
}

struct RetryCase {
  const char* name;
  Json faults;          // replies before the stand-in answers normally with "second try"
  std::string outcome;  // the piece's text, or the error message
  bool retried;
  std::string warning_reason;  // the {message} of the Warn line when retried
};

TEST_F(CloudTranscriberTest, RetriesOnceOnlyWhenTheFailureMayPass) {
  // A 401 whose reason is the plain "Unauthorized" is replaced with this account message; any
  // other reason is kept, as the next case shows.
  const std::string needs_account = "Cloud transcription needs your Orvane account. Connect it on the Account page.";
  const std::string moved = api::address_changed_message();
  auto fault = [](int status, Json body = nullptr) {
    Json f{{"path", kPath}, {"status", status}};
    if (!body.is_null()) f["body"] = body;
    return f;
  };
  // 5xx and 429 are retried once. Other 4xx, a redirect and an unreadable 2xx are final. With two
  // 503s the second error is returned, while the warning names the first.
  const std::vector<RetryCase> cases = {
      {"503 then success", {fault(503)}, "second try", true, "Orvane returned an error (503)."},
      {"429 then success", {fault(429)}, "second try", true, "Too many requests. Wait a moment and try again."},
      {"500 with a reason then success",
       {fault(500, {{"error", "Model overloaded."}})},
       "second try",
       true,
       "Model overloaded."},
      {"two 503s return the second error",
       {fault(503, {{"error", "first"}}), fault(503, {{"error", "second"}})},
       "second",
       true,
       "first"},
      {"400 is final", {fault(400, {{"error", "audio is required."}})}, "audio is required.", false, ""},
      {"404 is final", {fault(404)}, "This feature isn't available on the Orvane server yet.", false, ""},
      {"401 is final and asks for the account", {fault(401, {{"error", "Unauthorized"}})}, needs_account, false, ""},
      {"401 with its own reason is final",
       {fault(401, {{"error", "Account suspended."}})},
       "Account suspended.",
       false,
       ""},
      {"a redirect is final", {fault(302)}, moved, false, ""},
      {"an unreadable 2xx reply is final",
       {fault(200, {{"words", "hi"}})},
       "Unexpected response from Orvane (",
       false,
       ""},
      {"a text that isn't text is final", {fault(200, {{"text", 5}})}, "Unexpected response from Orvane (", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_over();
    for (const auto& f : c.faults) standin().fault(f);
    standin().queue_transcripts({"second try"});
    log::Capture capture;

    auto result = call();
    // A success with no pieces gives an empty outcome, so a case that expects text fails instead
    // of reading past the end.
    std::string outcome =
        result ? (result->empty() ? "" : result->front().text) : transcription_error_message(result.error());
    // This is a prefix comparison, because the unreadable-reply message goes on after "(" with
    // details of the reply.
    EXPECT_EQ(outcome.substr(0, c.outcome.size()), c.outcome);

    Json sent = standin().requests_to(kPath);
    ASSERT_EQ(sent.size(), c.retried ? 2u : 1u);
    if (c.retried) {
      // The retry resends exactly the same body.
      EXPECT_EQ(sent[1]["body"], sent[0]["body"]);
      // A retry means exactly one 400 ms wait and one warning that names the first failure's
      // reason.
      EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{400ms}));
      EXPECT_EQ(warnings(capture),
                (std::vector<std::string>{"Cloud transcription failed (" + c.warning_reason + "); retrying once"}));
    } else {
      EXPECT_TRUE(pauses.empty());
      EXPECT_TRUE(warnings(capture).empty());
    }
  }
}

TEST_F(CloudTranscriberTest, UnreachableServiceIsTriedTwiceAndReportsTheAddress) {
  log::Capture capture;
  config.base_url = "http://127.0.0.1:1";  // nothing listens there
  auto result = call();
  ASSERT_FALSE(result);
  const std::string message = "Can't reach Orvane at http://127.0.0.1:1. Check your internet connection.";
  EXPECT_EQ(transcription_error_message(result.error()), message);
  // A connection failure may pass, so it gets the same single retry after 400 ms.
  EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{400ms}));
  EXPECT_EQ(warnings(capture),
            (std::vector<std::string>{"Cloud transcription failed (" + message + "); retrying once"}));
  EXPECT_EQ(capture.messages(log::kApi).size(), 2u);  // one transport warning per attempt
}

TEST_F(CloudTranscriberTest, RetryWaitsFourHundredMilliseconds) {
  standin().fault({{"path", kPath}, {"status", 502}});
  standin().queue_transcripts({"after the pause"});
  auto result = transcribe(config, segment, "");
  ASSERT_TRUE(result) << result.error().message();
  ASSERT_EQ(result->size(), 1u);
  EXPECT_EQ(result->front().text, "after the pause");
  Json sent = standin().requests_to(kPath);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_GE(sent[1]["atMs"].get<std::int64_t>() - sent[0]["atMs"].get<std::int64_t>(), 400);
}

// A pipeline that gives up on its backlog: its call in flight ends at once as abandoned, and
// neither that nor a failure while it winds down is tried again.
TEST_F(CloudTranscriberTest, AWindingDownPipelineEndsItsCallAtOnceAndRetriesNothing) {
  // The stop object is shared, so the thread below can change it while the call is waiting.
  config.stop = std::make_shared<TranscriberStop>();
  // A 60 s delay keeps the request open, so only the abandon can end it within the test.
  standin().fault({{"path", kPath}, {"status", 200}, {"body", {{"text", "late"}}}, {"delayMs", 60'000}});
  std::thread giving_up([&] {
    // The request is waiting in the stand-in before the group gives up.
    for (int i = 0; i < 500 && standin().requests_to(kPath).empty(); ++i) std::this_thread::sleep_for(10ms);
    // Both are set: the call in flight must end as abandoned, and with closing set no retry
    // follows.
    config.stop->closing = true;
    config.stop->calls.abandon();
  });
  auto abandoned = call();
  giving_up.join();
  ASSERT_FALSE(abandoned);
  // The call ends as abandoned, with no retry wait and a single request.
  EXPECT_TRUE(abandoned.error().is_abandoned());
  EXPECT_TRUE(pauses.empty());
  EXPECT_EQ(standin().requests_to(kPath).size(), 1u);
  // Later calls of the group fail before any request.
  EXPECT_FALSE(call());
  EXPECT_EQ(standin().requests_to(kPath).size(), 1u);

  // Closing alone: the call is made, but a failure that may pass is not tried again.
  start_over();
  // A fresh stop object that is closing but has no abandoned calls.
  config.stop = std::make_shared<TranscriberStop>();
  config.stop->closing = true;
  standin().fault({{"path", kPath}, {"status", 503}});
  // The 503 would be retried in an open group, but here it fails at once: one request and no
  // pause.
  EXPECT_FALSE(call());
  EXPECT_EQ(standin().requests_to(kPath).size(), 1u);
  EXPECT_TRUE(pauses.empty());
}

}  // namespace
}  // namespace orvane::transcription::cloud
