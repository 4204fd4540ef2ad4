// The pipeline against the stand-in service over HTTP: segments submitted as capture would submit
// them become stored rows and "segment" events, with the service's text filtered against what the
// same source said before.
#include <gtest/gtest.h>

#include <thread>

#include "api/api_client.h"
#include "api/endpoints.h"
#include "standin_fixture.h"
#include "transcription/pipeline/pipeline.h"
#include "unit/audio/audio_test_support.h"
#include "unit/transcription/pipeline_test_support.h"

namespace orvane::transcription::pipeline {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kTranscribePath = "/api/live/transcribe";

class PipelineStandinTest : public test::StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    if (HasFatalFailure()) return;
    auto reply = api::ApiClient(standin().url())
                     .post_anonymous(api::endpoints::kAuthRegister.path, Json{{"name", "Sam"},
                                                                              {"email", "sam@example.com"},
                                                                              {"password", "password1"},
                                                                              {"deviceName", "test"},
                                                                              {"acceptTerms", true}});
    ASSERT_TRUE(reply) << reply.error().message();
    token = (*reply)["token"].get<std::string>();
    host->devices_list = {test::FakeDevice{"fake:speaker", "Fake Speaker", false}};
    host->default_output = "fake:speaker";
  }
  void TearDown() override {
    host->release();
    pipeline.reset();
  }

  bool wait_for_requests(std::size_t count) {
    for (int i = 0; i < 500; ++i) {
      if (standin().requests_to(kTranscribePath).size() >= count) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  std::string token;
  std::shared_ptr<test::FakeAudioHost> host = std::make_shared<test::FakeAudioHost>();
  test::SessionDatabase store;
  test::EventRecorder events;
  std::unique_ptr<Pipeline> pipeline;
};

TEST_F(PipelineStandinTest, SpeechBecomesStoredAndAnnouncedTranscript) {
  // The settings stay at their defaults apart from the service address set below.
  PipelineStart start{test::SessionDatabase::kSessionId, SessionMode::Live, {}};
  start.settings.apiBaseUrl = standin().url();
  PipelineServices services;
  services.audio_host = host;
  services.transcript = storage::transcript_sink(store.db);
  services.emit = events.emitter();
  // The token reader always returns the fixture's token.
  services.read_token = [this]() -> Result<std::optional<std::string>> { return token; };
  auto started = start_pipeline(start, services);
  ASSERT_TRUE(started) << started.error().message();
  pipeline = std::move(*started);

  // One text per segment, in the order the segments' requests reach the service.
  standin().queue_transcripts({"Tell me about yourself.", "Thank you.", "about yourself and your last role"});
  pipeline->submit_segment(test::numbered_segment(1, 2000), false);
  // Waiting for the first row's event puts its text in the source's history before the later
  // segments are filtered and prompted.
  ASSERT_TRUE(events.wait_for_pipeline("segment", 1));
  pipeline->submit_segment(test::numbered_segment(2, 5000), false);
  // The second request must be sent before the third segment is submitted, so the three texts
  // reach their segments in order.
  ASSERT_TRUE(wait_for_requests(2));
  pipeline->submit_segment(test::numbered_segment(3, 9000), true);
  // The rows below are read right after shutdown(false), so by then the third segment's text must
  // already be stored.
  pipeline->shutdown(false);

  // The filler is dropped; the continuation loses the words it repeats.
  auto rows = store.transcript();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].text, "Tell me about yourself.");
  EXPECT_EQ(rows[0].start_ms, 2000);
  // The first segment runs from 2000 to 3000 ms, the start and length of the segment
  // test::numbered_segment built.
  EXPECT_EQ(rows[0].end_ms, 3000);
  // "about yourself" repeats the end of the first row and is cut, leaving the rest of the text.
  EXPECT_EQ(rows[1].text, "and your last role");
  EXPECT_EQ(rows[1].start_ms, 9000);

  auto announced = events.pipeline("segment");
  ASSERT_EQ(announced.size(), 2u);
  // The events are compared as dumped ordered JSON, so the members' order must match as well as
  // their values.
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(announced[i].dump(), OrderedJson({{"kind", "segment"}, {"segment", storage::to_json(rows[i])}}).dump());
  // 0.85 is the fixed confidence that the cloud transcriber gives every piece.
  EXPECT_EQ(announced[0]["segment"]["confidence"], 0.85);
  EXPECT_EQ(announced[0]["segment"]["sessionId"], test::SessionDatabase::kSessionId);

  // The last request was primed with what system audio had said so far.
  auto requests = standin().requests_to(kTranscribePath);
  ASSERT_EQ(requests.size(), 3u);
  Json last = Json::parse(requests[2]["body"].get<std::string>());
  EXPECT_EQ(last["language"], "en");
  // "Thank you." was dropped, so only the first row primes the prompt.
  EXPECT_EQ(last["prompt"], "Tell me about yourself.");
}

}  // namespace
}  // namespace orvane::transcription::pipeline
