// The pipeline's threads against a scripted audio host, a transcriber double and a real database
// file: start, the bounded queue, failures, the sourceFailed snapshot and both ways to shut down.
#include "transcription/pipeline/pipeline.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/logging.h"
#include "unit/audio/audio_test_support.h"
#include "unit/transcription/pipeline_test_support.h"

namespace orvane::transcription::pipeline {
namespace {

using namespace std::chrono_literals;
using audio::SourceKind;

// Drives a real pipeline from start_pipeline through submit_segment to shutdown, using a scripted
// audio host, a TranscriberDouble whose calls can be held, and a SessionDatabase that stores the
// transcript. The fixture builds the services for each start and owns the pipeline, releasing the
// doubles before destroying it. Tests cover the events sent at start and the start errors. They
// also cover dropping a segment when the three busy workers and twelve queue slots are full,
// draining or discarding at shutdown, the drain limit, failure announcements, the sourceFailed
// snapshot and storing failures. kSpeaker is the default output that Live mode captures.
constexpr auto kMic = "fake:mic";
constexpr auto kSpeaker = "fake:speaker";
constexpr auto kToken = "token-123";

class PipelineTest : public ::testing::Test {
 protected:
  // One input and one output device, both set as defaults; a test that clears default_output
  // leaves nothing to capture for system audio.
  PipelineTest() {
    host->devices_list = {test::FakeDevice{kMic, "Fake Mic", true}, test::FakeDevice{kSpeaker, "Fake Speaker", false}};
    host->default_input = kMic;
    host->default_output = kSpeaker;
  }
  ~PipelineTest() override {
    // A failed assertion may leave workers waiting in the transcriber.
    transcriber.release();
    host->release();
    // Reset only after both doubles stop blocking, so destroying the pipeline does not wait on a
    // held call.
    pipeline.reset();
  }

  // Builds a fresh set on each call, wired to the fixture's doubles; tests change token,
  // session_lock_busy or the host defaults before calling it.
  PipelineServices services() {
    PipelineServices s;
    s.audio_host = host;
    s.transcript = storage::transcript_sink(store.db);
    s.emit = events.emitter();
    // Stands in for trying the session lock without waiting. When the lock is busy it yields
    // nullopt and no session-changed event is sent; when it is free it yields a snapshot of the
    // current system audio capture state.
    s.session_snapshot_if_free = [this]() -> std::optional<OrderedJson> {
      if (session_lock_busy) return std::nullopt;
      OrderedJson snapshot;
      // Reads through the fixture's pipeline pointer, which start sets only after start_pipeline
      // returns.
      snapshot["systemAudio"] = to_text(pipeline->capture_state(SourceKind::SystemAudio));
      return snapshot;
    };
    s.transcribe = transcriber.call();
    // Token is read on each call, so changing it between starts changes what start_pipeline sees.
    s.read_token = [this] { return token; };
    // Only job-1, the id that start_info sets, has a title, which becomes the prefix "Interview.
    // Topics: Data Engineer.".
    s.job_title = [](std::string_view id) -> std::optional<std::string> {
      return id == "job-1" ? std::optional<std::string>("Data Engineer") : std::nullopt;
    };
    return s;
  }
  // A Live start whose base URL, language and job id reappear in every transcriber config.
  PipelineStart start_info(std::string session_id = test::SessionDatabase::kSessionId) {
    PipelineStart start{std::move(session_id), SessionMode::Live, {}};
    start.settings.apiBaseUrl = "http://127.0.0.1:9";
    start.settings.transcription.language = "de";
    start.settings.copilot.jobId = "job-1";
    return start;
  }
  // A failing ASSERT_TRUE in this void helper returns from the helper only; the test then
  // continues with pipeline still null.
  void start(std::string session_id = test::SessionDatabase::kSessionId) {
    auto started = start_pipeline(start_info(std::move(session_id)), services());
    ASSERT_TRUE(started) << started.error().message();
    pipeline = std::move(*started);
  }
  // Polls the speaker stream every 10 ms for about 5 s; returns true only when the stream exists
  // and has closed.
  bool wait_until_capture_stopped() {
    auto stream = host->stream(kSpeaker);
    for (int i = 0; stream && i < 500 && stream->is_open(); ++i) std::this_thread::sleep_for(10ms);
    return stream && !stream->is_open();
  }
  std::size_t log_count(std::string_view message) const {
    std::size_t n = 0;
    for (const auto& r : logs.records()) n += r.message == message;
    return n;
  }
  // Polls every 5 ms for about 5 s, since the warnings come from worker threads.
  bool wait_for_log_count(std::string_view message, std::size_t count) const {
    for (int i = 0; i < 1000; ++i) {
      if (log_count(message) >= count) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  log::Capture logs;
  std::shared_ptr<test::FakeAudioHost> host = std::make_shared<test::FakeAudioHost>();
  test::SessionDatabase store;
  test::EventRecorder events;
  test::TranscriberDouble transcriber;
  // Starts signed in; a test may replace it with an empty optional for signed out, or with an
  // error for an unreadable credential store.
  Result<std::optional<std::string>> token = std::optional<std::string>(kToken);
  // Atomic because the snapshot callback may read it from a pipeline thread while the test writes
  // it.
  std::atomic<bool> session_lock_busy{false};
  // Declared last, so it is destroyed before the doubles it calls.
  std::unique_ptr<Pipeline> pipeline;
};

TEST_F(PipelineTest, StartAnnouncesTheEngineAndTranscribesWithTheSessionsConfiguration) {
  start();
  auto announced = events.pipeline();
  ASSERT_GE(announced.size(), 2u);
  // Loading is announced before ready, and both come before any segment is submitted.
  EXPECT_EQ(announced[0].dump(), R"({"kind":"transcriberLoading","modelId":"Orvane Speech Engine"})");
  EXPECT_EQ(announced[1].dump(), R"({"kind":"transcriberReady","modelId":"Orvane Speech Engine","loadMs":0})");
  EXPECT_EQ(pipeline->capture_state(SourceKind::SystemAudio), CaptureState::Active);
  EXPECT_EQ(pipeline->capture_state(SourceKind::Microphone), CaptureState::Off);

  // A segment's first sample is its number, so the double answers "answer number 1 arrived".
  pipeline->submit_segment(test::numbered_segment(1, 4000), false);
  ASSERT_TRUE(events.wait_for_pipeline("segment", 1));
  // Submitted only after the first segment is stored, so its request context holds the first
  // answer.
  pipeline->submit_segment(test::numbered_segment(2, 6000), false);
  ASSERT_TRUE(events.wait_for_pipeline("segment", 2));
  pipeline->shutdown(false);

  auto configs = transcriber.configs();
  ASSERT_EQ(configs.size(), 2u);
  EXPECT_EQ(configs[0].base_url, "http://127.0.0.1:9");
  EXPECT_EQ(configs[0].token, kToken);
  EXPECT_EQ(configs[0].language, "de");
  EXPECT_EQ(configs[0].topics_prefix, "Interview. Topics: Data Engineer.");
  // Each request carries what the same source said before it.
  EXPECT_EQ(transcriber.contexts(), (std::vector<std::string>{"", "answer number 1 arrived"}));

  auto rows = store.transcript();
  ASSERT_EQ(rows.size(), 2u);
  auto segment = events.pipeline("segment")[0];
  EXPECT_EQ(segment.dump(), OrderedJson({{"kind", "segment"}, {"segment", storage::to_json(rows[0])}}).dump());
  EXPECT_EQ(rows[0].text, "answer number 1 arrived");
  EXPECT_EQ(rows[0].source, "systemAudio");
  // The piece's 0..1000 offsets are added to the segment's 4000 start, giving 4000..5000.
  EXPECT_EQ(rows[0].start_ms, 4000);
  EXPECT_EQ(rows[0].end_ms, 5000);
  EXPECT_EQ(rows[0].confidence, 0.85);
  EXPECT_FALSE(rows[0].corrected);
}

TEST_F(PipelineTest, StartFailsWithTheSentenceForWhatIsMissing) {
  struct Case {
    const char* name;
    Result<std::optional<std::string>> token;
    bool speaker;
    std::string error;
  } cases[] = {
      {"signed out", std::optional<std::string>(), true, std::string(kNoAccountMessage)},
      {"credential store unreadable", fail("The credential store is locked."), true, "The credential store is locked."},
      {"no output to capture", std::optional<std::string>(kToken), false,
       "No speaker or headphone output found for system audio."},
  };
  session_lock_busy = true;  // a session start holds it
  for (const auto& c : cases) {
    token = c.token;
    // Without a default output, Live mode has nothing to capture for system audio.
    host->default_output = c.speaker ? std::optional<std::string>(kSpeaker) : std::nullopt;
    auto started = start_pipeline(start_info(), services());
    ASSERT_FALSE(started) << c.name;
    EXPECT_EQ(started.error().message(), c.error) << c.name;
  }
  // Every case fails before any transcription call completes.
  EXPECT_EQ(transcriber.calls(), 0);
}

TEST_F(PipelineTest, ASegmentThatFindsTheQueueFullIsDroppedAndAnnounced) {
  start();
  transcriber.hold();
  // These three segments occupy all three workers, each held inside the transcriber.
  for (int i = 0; i < 3; ++i) pipeline->submit_segment(test::numbered_segment(i, i * 1000), false);
  ASSERT_TRUE(transcriber.wait_in_flight(3));
  // All three workers are busy: twelve more fit in the queue, the thirteenth does not.
  for (int i = 3; i < 16; ++i) pipeline->submit_segment(test::numbered_segment(i, i * 1000), false);

  // Only segment 15, the thirteenth extra one, finds the queue full.
  auto dropped = events.pipeline("segmentDropped");
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].dump(), R"({"kind":"segmentDropped","source":"systemAudio"})");
  EXPECT_TRUE(
      logs.contains(log::Level::Warn, log::kPipeline, "Transcription is behind; dropped a systemAudio segment"));

  transcriber.release();
  pipeline->shutdown(false);
  auto rows = store.transcript();
  // Sixteen submitted minus the one dropped; after the release, shutdown(false) lets the workers
  // finish the rest before it returns.
  EXPECT_EQ(rows.size(), 15u);
  for (const auto& row : rows) EXPECT_NE(row.text, "answer number 15 arrived");
}

TEST_F(PipelineTest, EndingNormallyStoresQueuedSegmentsAndDiscardingStoresNone) {
  for (bool discard : {false, true}) {
    SCOPED_TRACE(discard ? "discard" : "drain");
    test::SessionDatabase fresh;
    // Each pass points the store at an empty database, so row counts start from zero.
    store.db = fresh.db;
    events.clear();
    start();
    transcriber.hold();
    for (int i = 0; i < 8; ++i) pipeline->submit_segment(test::numbered_segment(i, i * 1000), false);
    ASSERT_TRUE(transcriber.wait_in_flight(3));

    // The queue still holds five segments when the end begins.
    std::thread ending([&] { pipeline->shutdown(discard); });
    // Holds the release back until shutdown has closed the speaker stream, so the end has begun
    // while three calls are still held.
    const bool stopped = wait_until_capture_stopped();
    transcriber.release();
    ending.join();
    ASSERT_TRUE(stopped);

    // The three segments already being transcribed finish either way.
    const std::size_t expected = discard ? 3 : 8;
    EXPECT_EQ(fresh.transcript().size(), expected);
    EXPECT_EQ(events.pipeline("segment").size(), expected);
    // Destroyed inside the loop so that the next pass starts a fresh pipeline.
    pipeline.reset();
  }
}

// With the service hanging, an end that keeps queued speech waits at most the drain limit, then
// gives up what is queued and what is in a call, and says so once per source.
TEST_F(PipelineTest, AnEndGivesUpWhatTheServiceDidNotTranscribeWithinTheDrainLimit) {
  auto s = services();
  // Shutdown waits at most this long for the held calls, which keeps the test short.
  s.drain_limit = 300ms;
  auto started = start_pipeline(start_info(), std::move(s));
  ASSERT_TRUE(started) << started.error().message();
  pipeline = std::move(*started);
  transcriber.answer = [](int number) -> cloud::TranscribeResult {
    return std::vector<cloud::TranscriptPiece>{{"heard number " + std::to_string(number), 0, 1000}};
  };
  pipeline->submit_segment(test::numbered_segment(0, 0), false);
  // Waited for before the hold, so one row exists that the give-up must not remove.
  ASSERT_TRUE(events.wait_for_pipeline("segment", 1));  // transcribed before the service hangs

  transcriber.hold();
  // Odd numbers go to system audio and even numbers to the microphone, so both sources have work
  // to give up.
  for (int i = 1; i <= 6; ++i)
    pipeline->submit_segment(
        test::numbered_segment(i, i * 1000, i % 2 ? SourceKind::SystemAudio : SourceKind::Microphone), false);
  // Three of the six are in calls, and the other three wait in the queue.
  ASSERT_TRUE(transcriber.wait_in_flight(3));
  pipeline->shutdown(false);  // returns although the calls were never answered

  EXPECT_EQ(store.transcript().size(), 1u) << "what was transcribed is kept";
  EXPECT_TRUE(
      logs.contains(log::Level::Warn, log::kPipeline, "Transcription did not finish in time; gave up 6 segments"));
  auto dropped = events.pipeline("segmentDropped");
  // One segmentDropped event per source, no matter how many of that source's segments were given
  // up.
  ASSERT_EQ(dropped.size(), 2u);
  EXPECT_EQ(dropped[0]["source"], "microphone");
  EXPECT_EQ(dropped[1]["source"], "systemAudio");
  EXPECT_TRUE(events.pipeline("transcriberFailed").empty()) << "giving up is not the service failing";
  ASSERT_FALSE(transcriber.configs().empty());
  EXPECT_TRUE(transcriber.configs().back().stop->closing) << "no retry is made while winding down";
}

TEST_F(PipelineTest, FailuresAreAnnouncedOncePerMessageAndWorkGoesOn) {
  // Every segment fails except number 5, so the same message occurs both before and after one
  // success.
  transcriber.answer = [](int number) -> cloud::TranscribeResult {
    if (number == 5) return std::vector<cloud::TranscriptPiece>{{"we are back", 0, 1000}};
    return std::unexpected(api::ApiError::failed("Could not reach Orvane."));
  };
  start();
  const std::string warn = "Cloud transcription failed: Could not reach Orvane.";

  transcriber.hold();
  for (int i = 0; i < 3; ++i) pipeline->submit_segment(test::numbered_segment(i, i * 1000), false);
  ASSERT_TRUE(transcriber.wait_in_flight(3));
  transcriber.release();
  // Three concurrent failures give three warnings, one per segment.
  ASSERT_TRUE(wait_for_log_count(warn, 3));
  for (int i = 3; i < 5; ++i) pipeline->submit_segment(test::numbered_segment(i, i * 1000), false);
  ASSERT_TRUE(wait_for_log_count(warn, 5));
  // Five warnings in a row, but only one announcement, since the message never changed.
  EXPECT_EQ(events.pipeline("transcriberFailed").size(), 1u);

  pipeline->submit_segment(test::numbered_segment(5, 5000), false);
  // Segment 5 succeeds, which resets the notice.
  ASSERT_TRUE(events.wait_for_pipeline("segment", 1));
  pipeline->submit_segment(test::numbered_segment(6, 6000), false);
  // Segment 6 fails again with the same message and is announced a second time.
  ASSERT_TRUE(events.wait_for_pipeline("transcriberFailed", 2));
  pipeline->shutdown(false);

  auto failed = events.pipeline("transcriberFailed");
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0].dump(), R"({"kind":"transcriberFailed","message":"Could not reach Orvane."})");
  ASSERT_EQ(store.transcript().size(), 1u);
  EXPECT_EQ(store.transcript()[0].text, "we are back");
}

TEST_F(PipelineTest, ASourceFailureSendsAFreshSnapshotOnlyWhenTheSessionLockIsFree) {
  for (bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "session lock held" : "session lock free");
    session_lock_busy = busy;
    events.clear();
    start();
    // Fails the captured speaker stream as an unplugged device would.
    host->stream(kSpeaker)->fail("Device unplugged");
    ASSERT_TRUE(events.wait_for_pipeline("sourceFailed", 1));
    pipeline->shutdown(false);

    std::vector<std::string> sent;
    // Keeps only session-changed events and sourceFailed payloads, in the order sent, so the
    // snapshot must follow the sourceFailed event.
    for (const auto& e : events.all())
      if (e.name == "session-changed" || e.payload.value("kind", "") == "sourceFailed")
        sent.push_back(e.name + " " + e.payload.dump());
    std::vector<std::string> expected{
        R"(pipeline-event {"kind":"sourceFailed","source":"systemAudio","message":"Device unplugged"})"};
    // The snapshot already shows system audio as failed, so the capture state changes before the
    // snapshot is taken.
    if (!busy) expected.push_back(R"(session-changed {"systemAudio":"failed"})");
    EXPECT_EQ(sent, expected);
    pipeline.reset();
  }
}

TEST_F(PipelineTest, ASegmentThatCannotBeStoredIsStillAnnounced) {
  // No session row has this id, so storing the segment fails while it is still announced.
  start("no-such-session");
  pipeline->submit_segment(test::numbered_segment(1, 0), false);
  ASSERT_TRUE(events.wait_for_pipeline("segment", 1));
  pipeline->shutdown(false);

  EXPECT_EQ(events.pipeline("segment")[0]["segment"]["text"], "answer number 1 arrived");
  bool logged = false;
  for (const auto& r : logs.records())
    logged = logged || (r.level == log::Level::Error &&
                        r.message.starts_with("Could not save transcript segment: Database error: "));
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace orvane::transcription::pipeline
