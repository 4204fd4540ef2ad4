// Capture threads against a scripted audio host: the handshake, every start failure, stream errors,
// linking, drop counting and the log lines.
#include <gtest/gtest.h>


#include <fstream>
#include <thread>

#include "audio/capture/capture.h"
#include "core/logging.h"
#include "support/thread_names.h"
#include "unit/audio/audio_test_support.h"

namespace orvane::audio {
namespace {

using namespace std::chrono_literals;
using platform::SampleFormat;
using test::FakeAudioHost;
using test::FakeDevice;
using test::RecordingSink;

// Device ids shared by the fixture and the tests: the default input and the default output.
constexpr auto kMic = "fake:mic";
constexpr auto kSpeaker = "fake:speaker";

// Each test builds a fresh host with two inputs and one output. kMic is the default input and
// kSpeaker the default output.
struct Fixture {
  std::shared_ptr<FakeAudioHost> host = std::make_shared<FakeAudioHost>();
  RecordingSink sink;
  CaptureSources sources;
  log::Capture logs;

  Fixture() {
    host->devices_list = {
        FakeDevice{kMic, "Fake Mic", true, {1, 16000, SampleFormat::I16}},
        FakeDevice{"fake:usb", "USB Mic", true, {2, 48000, SampleFormat::F32}},
        FakeDevice{kSpeaker, "Fake Speaker", false, {2, 48000, SampleFormat::F32}},
    };
    host->default_input = kMic;
    host->default_output = kSpeaker;
  }
  ~Fixture() {
    // Releases first so that a build left hanging by hang_on_build can return, then stops whatever
    // sources started.
    host->release();
    stop_capture(sources);
  }
  // Returns a reference into devices_list, so changes made before start() show up in the endpoints
  // built later. An unknown id throws.
  FakeDevice& device(const std::string& id) {
    for (auto& d : host->devices_list)
      if (d.id == id) return d;
    throw std::logic_error("no such device");
  }
  Status start(std::vector<CaptureRequest> requests, bool link = true, std::int64_t offset = 0,
               std::chrono::milliseconds ready_limit = kReadyLimit) {
    // By default sources are linked, timestamps start at offset 0, and start waits up to
    // kReadyLimit for each device.
    return start_capture(sources, CaptureOptions{host, &sink, ready_limit}, requests, SegmenterParams{}, link, offset);
  }
};

const CaptureRequest kMicrophone{SourceKind::Microphone, std::nullopt};
const CaptureRequest kSystem{SourceKind::SystemAudio, std::nullopt};

std::vector<float> speech_burst(double rate, std::uint16_t channels) {
  // 0.5 s of silence, 1 s of a 300 Hz tone at amplitude 0.2, then 1 s of silence. At 48000 Hz that
  // is 120000 mono samples, or 240000 floats as stereo.
  auto mono = test::concat({test::silence(std::size_t(rate / 2)), test::tone(std::size_t(rate), 0.2f, rate, 300),
                            test::silence(std::size_t(rate))});
  return channels == 2 ? test::interleave_stereo(mono) : mono;
}

// Plays `signal` into a fake stream in 20 ms buffers.
void play(test::FakeStreamControl& stream, const std::vector<float>& signal, double rate, std::uint16_t channels) {
  // rate / 50 frames is 20 ms. At 48000 Hz stereo that is 960 × 2 = 1920 floats, and the last
  // buffer may be shorter.
  const std::size_t step = std::size_t(rate / 50) * channels;
  for (std::size_t i = 0; i < signal.size(); i += step) {
    std::vector<float> buffer(signal.begin() + i, signal.begin() + std::min(signal.size(), i + step));
    stream.deliver(buffer, channels);
  }
}

TEST(Capture, RunsASourceFromHandshakeToFinalFlush) {
  Fixture f;
  // The offset of 4000 ms is added to every segment timestamp, as the start_ms check below shows.
  ASSERT_TRUE(f.start({kSystem}, true, 4000));
  ASSERT_EQ(f.sources.running.size(), 1u);
  EXPECT_EQ(f.sources.running[0].device_name, "Fake Speaker");
  EXPECT_TRUE(
      f.logs.contains(log::Level::Info, log::kAudioCapture, "Capturing systemAudio from \"Fake Speaker\" at 48000 Hz"));
  // Linux shows the first 15 bytes of a name, Windows all of it.
  auto has_thread = [](const std::string& name) {
    // Polls up to 100 times, 10 ms apart, because the threads may be named after start returns.
    for (int i = 0; i < 100; ++i) {
      for (const auto& shown : test::thread_names())
        if (shown.starts_with(name)) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  };
  EXPECT_TRUE(has_thread("capture-systemA"));
  EXPECT_TRUE(has_thread("process-systemA"));

  auto stream = f.host->stream(kSpeaker);
  ASSERT_TRUE(stream);
  EXPECT_TRUE(stream->playing());
  auto format = f.host->requested_format(kSpeaker);
  ASSERT_TRUE(format);
  EXPECT_EQ(format->channels, 2);
  EXPECT_EQ(format->sample_rate, 48000u);

  play(*stream, speech_burst(48000, 2), 48000, 2);
  // The 1 s of trailing silence ends the first segment before more audio arrives.
  ASSERT_TRUE(f.sink.wait_for_segments([](auto& s) { return s.size() == 1; }, 5s));
  // Speech that is still going when capture stops arrives as a final segment.
  play(*stream, test::interleave_stereo(test::tone(24000, 0.2f, 48000, 300)), 48000, 2);
  stop_capture(f.sources);
  EXPECT_TRUE(f.sources.running.empty());
  EXPECT_FALSE(stream->is_open());

  auto segments = f.sink.segments();
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_FALSE(segments[0].final);
  EXPECT_TRUE(segments[1].final);
  EXPECT_EQ(segments[0].segment.source, SourceKind::SystemAudio);
  // The expected start is the 4000 ms offset plus the burst's 500 ms of leading silence, minus 210
  // ms, with 30 ms of tolerance.
  EXPECT_NEAR(double(segments[0].segment.start_ms), 4000 + 500 - 210, 30);
  EXPECT_NEAR(double(segments[0].segment.end_ms - segments[0].segment.start_ms), 1360, 40);
  EXPECT_EQ(f.sink.events("level").back()["rms"], 0.0);
  EXPECT_EQ(f.logs.messages(log::kPipeline),
            std::vector<std::string>{"Stopped capturing systemAudio from \"Fake Speaker\""});
}

TEST(Capture, EachStartFailureHasItsMessage) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> arrange;
    std::string message;
  };
  // Each case builds its own Fixture, breaks one step of starting the microphone, and checks the
  // exact message in the error, the sourceFailed event and the log.
  const std::vector<Case> cases = {
      {"enumeration", [](Fixture& f) { f.host->enumeration_error = "server gone"; },
       "Could not list audio devices: server gone"},
      {"no default", [](Fixture& f) { f.host->default_input.reset(); },
       "No microphone found. Connect one or check the system's microphone settings."},
      {"format", [](Fixture& f) { f.device(kMic).format_error = "busy"; },
       "Could not read the format of Fake Mic: busy"},
      {"format without name",
       [](Fixture& f) {
         f.device(kMic).format_error = "busy";
         // When the name also fails, the message keeps its form with an empty name.
         f.device(kMic).name_error = "no name";
       },
       "Could not read the format of : busy"},
      {"unsupported", [](Fixture& f) { f.device(kMic).format.format = SampleFormat::I24; },
       "Unsupported audio format i24"},
      {"build", [](Fixture& f) { f.device(kMic).build_error = "No such entity"; },
       "Could not open the audio device: No such entity"},
      {"refused by the OS", [](Fixture& f) { f.device(kMic).build_error = "Access denied: Permission denied"; },
       "Microphone access was blocked by the system. Check the system's microphone settings, then click Retry."},
      {"play", [](Fixture& f) { f.device(kMic).play_error = "corked"; }, "Could not start Fake Mic: corked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.arrange(f);
    auto started = f.start({kMicrophone});
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().message(), c.message);
    EXPECT_TRUE(f.sources.running.empty());
    EXPECT_EQ(f.sources.failed_kinds, std::vector<SourceKind>{SourceKind::Microphone});
    auto failed = f.sink.events("sourceFailed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["source"], "microphone");
    EXPECT_EQ(failed[0]["message"], c.message);
    EXPECT_TRUE(f.logs.contains(log::Level::Error, log::kPipeline, "Could not start microphone: " + c.message));
  }
}

TEST(Capture, NoOutputDeviceFailsSystemAudio) {
  Fixture f;
  // System audio is captured from the default output, so without one it cannot start.
  f.host->default_output.reset();
  auto started = f.start({kSystem});
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().message(), "No speaker or headphone output found for system audio.");
}

TEST(Capture, DeviceThatNeverAnswersTimesOutAndIsClosedWhenItDoes) {
  Fixture f;
  f.device(kMic).hang_on_build = true;
  // A ready limit of 200 ms makes the hanging build time out quickly.
  auto started = f.start({kMicrophone}, true, 0, 200ms);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().message(), "Audio device did not respond");
  // The late stream finds its stop channel closed and is closed at once.
  f.host->release();
  auto stream = f.host->stream(kMic);
  ASSERT_TRUE(stream);
  // Polls up to 1 s for the capture side to drop the late stream.
  for (int i = 0; i < 100 && stream->is_open(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(stream->is_open());
}

TEST(Capture, AllSourcesFailingJoinsTheirMessagesInRequestOrder) {
  Fixture f;
  f.device(kMic).build_error = "mic broken";
  f.host->default_output.reset();
  auto started = f.start({kSystem, kMicrophone});
  ASSERT_FALSE(started);
  // Messages are joined with a single space in request order, system audio first.
  EXPECT_EQ(started.error().message(),
            "No speaker or headphone output found for system audio. Could not open the audio device: mic broken");
  EXPECT_EQ(f.sink.events("sourceFailed").size(), 2u);
}

TEST(Capture, OneFailingSourceLeavesTheOtherRunning) {
  Fixture f;
  f.device(kMic).build_error = "mic broken";
  ASSERT_TRUE(f.start({kSystem, kMicrophone}));
  ASSERT_EQ(f.sources.running.size(), 1u);
  EXPECT_EQ(f.sources.running[0].kind, SourceKind::SystemAudio);
  EXPECT_EQ(f.sources.failed_kinds, std::vector<SourceKind>{SourceKind::Microphone});
  EXPECT_EQ(f.sink.events("sourceFailed").size(), 1u);
  auto stream = f.host->stream(kSpeaker);
  play(*stream, speech_burst(48000, 2), 48000, 2);
  EXPECT_TRUE(f.sink.wait_for_segments([](auto& s) { return s.size() == 1; }, 5s));
}

TEST(Capture, SavedDeviceIdIsUsedAndAMissingOneFallsBackToTheDefault) {
  {
    Fixture f;
    ASSERT_TRUE(f.start({{SourceKind::Microphone, "fake:usb"}}));
    EXPECT_EQ(f.sources.running[0].device_name, "USB Mic");
  }
  {
    Fixture f;
    ASSERT_TRUE(f.start({{SourceKind::Microphone, "fake:unplugged"}}));
    EXPECT_EQ(f.sources.running[0].device_name, "Fake Mic");
    EXPECT_TRUE(f.logs.contains(log::Level::Warn, log::kAudioCapture,
                                "microphone device fake:unplugged not found; using the default"));
  }
  {
    // An output's id names no input.
    Fixture f;
    ASSERT_TRUE(f.start({{SourceKind::Microphone, kSpeaker}}));
    EXPECT_EQ(f.sources.running[0].device_name, "Fake Mic");
  }
}

// The requests put system audio first, so running[0] is system audio and running[1] is the
// microphone.
TEST(Capture, StreamErrorFailsThatSourceOnlyAndLaterAudioIsCountedAsDropped) {
  Fixture f;
  ASSERT_TRUE(f.start({kSystem, kMicrophone}));
  auto mic = f.host->stream(kMic);
  auto speaker = f.host->stream(kSpeaker);
  // 0.5 s of silence and then 0.5 s of tone at 16000 Hz, so speech is in progress when the error
  // hits.
  play(*mic, test::concat({test::silence(8000), test::tone(8000, 0.2f)}), 16000, 1);
  ASSERT_TRUE(mic->fail("device unplugged"));
  // Polls up to 1 s, 5 ms apart, for the failure event.
  for (int i = 0; i < 200 && f.sink.events("sourceFailed").empty(); ++i) std::this_thread::sleep_for(5ms);
  auto failed = f.sink.events("sourceFailed");
  ASSERT_EQ(failed.size(), 1u);
  // The dump compares field order as well as values: kind, source, message.
  EXPECT_EQ(failed[0].dump(), R"({"kind":"sourceFailed","source":"microphone","message":"device unplugged"})");
  EXPECT_TRUE(f.logs.contains(log::Level::Error, log::kAudioCapture, "Audio stream error: device unplugged"));
  EXPECT_TRUE(f.sources.running[1].failed->load());
  EXPECT_FALSE(f.sources.running[0].failed->load());
  // The speech before the error was flushed as final.
  ASSERT_TRUE(f.sink.wait_for_segments([](auto& s) { return s.size() == 1 && s[0].final; }, 2s));

  // Its processing has ended: what it still delivers is dropped and counted. The other one goes on.
  for (int i = 0; i < 3; ++i) mic->deliver(test::tone(320, 0.1f), 1);
  // All three chunks sent after the failure are counted, none processed.
  EXPECT_EQ(f.sources.running[1].dropped_chunks->load(), 3u);
  play(*speaker, speech_burst(48000, 2), 48000, 2);
  EXPECT_TRUE(f.sink.wait_for_segments([](auto& s) { return s.size() == 2; }, 5s));
  stop_capture(f.sources);
  // The dropped count is reported when capture stops.
  EXPECT_TRUE(f.logs.contains(log::Level::Warn, log::kPipeline, "microphone (\"Fake Mic\") dropped 3 audio chunks"));
}

TEST(Capture, AStalledConsumerCostsDroppedChunksNotABlockedCallback) {
  Fixture f;
  ASSERT_TRUE(f.start({kMicrophone}));
  auto mic = f.host->stream(kMic);
  f.sink.set_blocked(true);
  // Speech long enough to finish a segment: the processing thread then blocks in submit_segment.
  play(*mic, speech_burst(16000, 1), 16000, 1);
  const auto before = std::chrono::steady_clock::now();
  // 400 buffers of 320 samples are 20 ms each at 16000 Hz. All of them must be accepted within 2 s
  // while the sink is blocked.
  for (int i = 0; i < 400; ++i) mic->deliver(test::tone(320, 0.1f), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
  // At most the queue's capacity can be held, so at least the rest must be dropped.
  EXPECT_GE(f.sources.running[0].dropped_chunks->load(), 400u - kChunkQueueCapacity);
  // Unblocked before stopping so the processing thread's pending submit can finish.
  f.sink.set_blocked(false);
  stop_capture(f.sources);
  EXPECT_TRUE(f.logs.records().size() > 0);
  bool warned = false;
  for (const auto& m : f.logs.messages(log::kPipeline)) warned |= m.starts_with("microphone (\"Fake Mic\") dropped ");
  EXPECT_TRUE(warned);
}

TEST(Capture, LinkedMicrophoneStaysSilentWhileSystemAudioSpeaks) {
  Fixture f;
  ASSERT_TRUE(f.start({kSystem, kMicrophone}, true));
  auto mic = f.host->stream(kMic);
  auto speaker = f.host->stream(kSpeaker);
  // The same speech reaches both, the speaker a little ahead as the microphone hears it later.
  auto speech48 = speech_burst(48000, 2);
  auto speech16 = speech_burst(16000, 1);
  // 1920 floats are 20 ms of 48 kHz stereo and 320 floats are 20 ms of 16 kHz mono. 125 chunks
  // cover the whole stereo burst. The microphone starts two chunks, or 40 ms, behind and gets
  // chunks 0 to 122.
  for (std::size_t chunk = 0; chunk < 125; ++chunk) {
    std::vector<float> a(speech48.begin() + chunk * 1920, speech48.begin() + (chunk + 1) * 1920);
    speaker->deliver(a, 2);
    if (chunk >= 2) {
      std::vector<float> b(speech16.begin() + (chunk - 2) * 320, speech16.begin() + (chunk - 1) * 320);
      std::this_thread::sleep_for(2ms);
      mic->deliver(b, 1);
    }
  }
  stop_capture(f.sources);
  auto segments = f.sink.segments();
  ASSERT_FALSE(segments.empty());
  // With linking on, every recorded segment comes from system audio and none from the microphone.
  for (const auto& s : segments) EXPECT_EQ(s.segment.source, SourceKind::SystemAudio);
}

}  // namespace
}  // namespace orvane::audio
