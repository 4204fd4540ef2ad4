// Capture on the PulseAudio daemon of the test desktop (scripts/test-env): "virt_spk" is the
// speaker whose monitor is the system audio, "virt_mic" the microphone fed through "virt_mic_sink".
// Without a reachable server these tests skip, unless the test desktop says it started one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

#include "audio/capture/capture.h"
#include "audio/capture/devices.h"
#include "core/logging.h"
#include "platform/audio_io.h"
#include "platform/screen_metrics.h"
#include "support/temp_dir.h"
#include "unit/audio/audio_test_support.h"

namespace orvane::audio {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// espeak-ng speaks this into the suite's WAV file; the file's length then sets the expected length
// of the segments.
constexpr const char* kSentence = "Could you tell me about a difficult project you worked on last year";

// Set by the test desktop when it started a server, which turns a missing server into a failure
// instead of a skip.
bool server_required() { return std::getenv("ORVANE_TEST_PULSE") != nullptr; }

// Runs the command through the shell with all output discarded; the result is system()'s status, 0
// on success.
int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

struct WavTiming {
  double seconds = 0;     // the whole file
  double last_sound = 0;  // where the speech ends, before the trailing silence
};

// Timing of a mono 16-bit PCM WAV file.
WavTiming wav_timing(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  // Reads a little-endian 32-bit value at a byte offset of the file.
  auto u32 = [&](std::size_t at) {
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
  };
  std::uint32_t rate = 0, block = 0;
  // RIFF chunks start after the 12-byte RIFF/WAVE header; each has an 8-byte id and size header.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    std::string id(bytes.begin() + at, bytes.begin() + at + 4);
    std::uint32_t size = u32(at + 4);
    if (id == "fmt ") {
      // The sample rate sits 4 bytes into the fmt body and block align 12 bytes into it; mono
      // 16-bit gives a block of 2.
      rate = u32(at + 12);
      block = std::uint16_t(std::uint8_t(bytes[at + 20]) | std::uint8_t(bytes[at + 21]) << 8);
    } else if (id == "data" && rate && block) {
      // espeak-ng leaves the size open when writing; the rest of the file is the data.
      std::size_t data = std::min<std::size_t>(size, bytes.size() - at - 8);
      // last is the final frame whose first 16-bit sample exceeds 600 in magnitude, e.g. 48000
      // frames at 16000 Hz with last 40000 give 3.0 s and 2.5 s.
      std::size_t frames = data / block, last = 0;
      for (std::size_t i = 0; i < frames; ++i) {
        auto x = std::int16_t(
            std::uint16_t(std::uint8_t(bytes[at + 8 + i * block]) | std::uint8_t(bytes[at + 9 + i * block]) << 8));
        if (std::abs(int(x)) > 600) last = i;
      }
      return {double(frames) / rate, double(last) / rate};
    }
    // Chunks are padded to an even size, e.g. size 15 advances 8 + 15 + 1 = 24 bytes.
    at += 8 + size + (size & 1);
  }
  // With no fmt and data pair, both timings are zero, and the spoken > 1.0 assertion fails.
  return {};
}

class PulseCapture : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Made once per suite behind a static pointer so the WAV file lasts across all tests;
    // TearDownTestSuite deletes it.
    speech_dir_ = new test::TempDir();
    speech_ = speech_dir_->path() / "speech.wav";
    // On failure the path is cleared, and each SetUp then fails on the empty path instead of
    // playing a missing file.
    if (run("espeak-ng -w '" + speech_.string() + "' '" + kSentence + "'") != 0) speech_.clear();
  }
  static void TearDownTestSuite() {
    delete speech_dir_;
    speech_dir_ = nullptr;
  }

  void SetUp() override {
    host_ = platform::default_audio_host();
    // Listing devices is the probe for a reachable server.
    if (auto devices = host_->devices(); !devices) {
      // FAIL() returns from SetUp, so the skip below runs only when no server is required.
      if (server_required()) FAIL() << "the test desktop's PulseAudio is not reachable: " << devices.error().message();
      GTEST_SKIP() << "no PulseAudio server: " << devices.error().message();
    }
    ASSERT_FALSE(speech_.empty()) << "espeak-ng could not make the test speech";
  }
  // Runs even after a failed assertion, so every stream started by start() is stopped.
  void TearDown() override { stop_capture(sources_); }

  Status start(std::vector<CaptureRequest> requests, std::shared_ptr<platform::AudioHost> host = nullptr) {
    // Uses the suite's host unless a test passes a wrapper; events and segments arrive in sink_.
    return start_capture(sources_, CaptureOptions{host ? host : host_, &sink_}, requests, SegmenterParams{}, true, 0);
  }

  // Waits until every source has delivered audio (its first level event): a fresh null-sink
  // monitor can take most of a second to send its first chunk.
  void wait_until_flowing(std::vector<std::string> sources) {
    for (const auto& source : sources) {
      bool seen = false;
      // Polls every 10 ms for up to 300 rounds, about 3 seconds per source.
      for (int i = 0; i < 300 && !seen; ++i) {
        // Rescans all level events each round; |= keeps seen true once set.
        for (const auto& e : sink_.events("level")) seen |= e["source"] == source;
        if (!seen) std::this_thread::sleep_for(10ms);
      }
      ASSERT_TRUE(seen) << source << " delivered no audio";
    }
  }

  // Plays the speech into a sink; returns when playback ended.
  Clock::time_point play(const std::string& device) {
    // paplay blocks until playback ends, so the time returned marks the end of playback; a failed
    // play is recorded without stopping the test.
    EXPECT_EQ(run("paplay --device=" + device + " '" + speech_.string() + "'"), 0);
    return Clock::now();
  }

  bool wait_for_segments(std::size_t count, std::chrono::milliseconds limit = 10s) {
    // True once there are at least count segments, false after the limit, 10 s by default.
    return sink_.wait_for_segments([&](auto& s) { return s.size() >= count; }, limit);
  }

  // Speech of about the sentence's length, in one or more segments of the given source.
  void expect_plausible_speech(SourceKind source) {
    auto segments = sink_.segments();
    ASSERT_FALSE(segments.empty());
    // The whole file, trailing silence included, is the yardstick.
    const double spoken = wav_timing(speech_).seconds;
    ASSERT_GT(spoken, 1.0);
    double total = 0;
    for (const auto& s : segments) {
      EXPECT_EQ(s.segment.source, source);
      // Duration must match the sample count at 16 kHz, e.g. 32000 samples give 2000 ms.
      EXPECT_EQ(s.segment.end_ms - s.segment.start_ms, std::int64_t(s.segment.samples.size() * 1000 / 16000));
      // At least 4000 samples, which is 250 ms at 16 kHz.
      EXPECT_GE(s.segment.samples.size(), 250u * 16);
      total += double(s.segment.end_ms - s.segment.start_ms) / 1000;
    }
    // The total must be above 60% of the file and under the file plus one second, e.g. 2.4 s to 5
    // s for a 4 s file.
    EXPECT_GT(total, 0.6 * spoken);
    EXPECT_LT(total, spoken + 1.0);
  }

  static inline test::TempDir* speech_dir_ = nullptr;
  static inline std::filesystem::path speech_;
  std::shared_ptr<platform::AudioHost> host_;
  test::RecordingSink sink_;
  CaptureSources sources_;
  log::Capture logs_;
};

TEST_F(PulseCapture, ListsTheVirtualDevicesWithTheirDefaults) {
  auto list = list_audio_devices(*host_);
  ASSERT_TRUE(list) << list.error().message();
  auto find = [](const std::vector<AudioDevice>& devices, const std::string& id) -> const AudioDevice* {
    for (const auto& d : devices)
      if (d.id == id) return &d;
    return nullptr;
  };
  // Device ids are the PulseAudio names with a "pulse:" prefix.
  auto mic = find(list->inputs, "pulse:virt_mic");
  ASSERT_TRUE(mic);
  EXPECT_EQ(mic->name, "VirtualMic");
  EXPECT_TRUE(mic->is_default);
  auto speaker = find(list->outputs, "pulse:virt_spk");
  ASSERT_TRUE(speaker);
  EXPECT_EQ(speaker->name, "VirtualSpeaker");
  EXPECT_TRUE(speaker->is_default);
  auto feed = find(list->outputs, "pulse:virt_mic_sink");
  ASSERT_TRUE(feed);
  EXPECT_FALSE(feed->is_default);
  // Monitors are the outputs' loopback, never inputs of their own.
  for (const auto& d : list->inputs) EXPECT_EQ(d.id.find(".monitor"), std::string::npos) << d.id;
  // Exactly one input is marked as the default.
  EXPECT_EQ(std::count_if(list->inputs.begin(), list->inputs.end(), [](auto& d) { return d.is_default; }), 1);
}

TEST_F(PulseCapture, PermissionCheckFindsMicrophoneSpeakerAndDisplay) {
  auto permissions = check_capture_permissions(*host_, platform::primary_screen_size);
  EXPECT_EQ(permissions.microphone, "granted");
  EXPECT_EQ(permissions.microphone_message, std::nullopt);
  EXPECT_EQ(permissions.system_audio, "granted");
  // The screen result follows DISPLAY: with it set, the display must be found; without it, the
  // fixed message is expected.
  if (std::getenv("DISPLAY")) {
    EXPECT_EQ(permissions.screen_capture, "granted");
  } else {
    EXPECT_EQ(permissions.screen_capture, "unavailable");
    EXPECT_EQ(permissions.screen_message, "Display metrics unavailable.");
  }
}

TEST_F(PulseCapture, SpeechPlayedThroughTheSpeakerBecomesSystemAudioSegments) {
  ASSERT_TRUE(start({{SourceKind::SystemAudio, std::nullopt}}));
  // The speaker is captured at its own 48000 Hz, while segments are checked at 16 kHz.
  EXPECT_TRUE(logs_.contains(log::Level::Info, log::kAudioCapture,
                             "Capturing systemAudio from \"VirtualSpeaker\" at 48000 Hz"));
  // Playing before the monitor delivers would cut off the start of the speech.
  wait_until_flowing({"systemAudio"});
  auto ended = play("virt_spk");
  ASSERT_TRUE(wait_for_segments(1));
  // The speech ends before the file's trailing silence; the segment comes a hangover (660 ms) plus
  // the server's buffering after that. Printed for the figures, not asserted.
  auto delivered = sink_.segments().back().at;
  auto timing = wav_timing(speech_);
  // End of speech is the end of playback minus the trailing silence, e.g. a 3.0 s file with sound
  // to 2.5 s puts it 0.5 s before playback ended.
  auto speech_end = ended - std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(timing.seconds - timing.last_sound));
  auto delay_ms = std::chrono::duration_cast<std::chrono::milliseconds>(delivered - speech_end).count();
  RecordProperty("end_of_speech_to_segment_ms", int(delay_ms));
  std::printf("end of speech to segment delivered: about %lld ms\n", (long long)delay_ms);
  std::this_thread::sleep_for(1s);  // any later piece of the same speech
  expect_plausible_speech(SourceKind::SystemAudio);
}

TEST_F(PulseCapture, SpeechIntoTheMicrophoneFeedBecomesMicrophoneSegments) {
  ASSERT_TRUE(start({{SourceKind::Microphone, std::nullopt}}));
  wait_until_flowing({"microphone"});
  // virt_mic_sink feeds virt_mic, so this speech reaches the microphone source.
  play("virt_mic_sink");
  ASSERT_TRUE(wait_for_segments(1));
  std::this_thread::sleep_for(1s);
  expect_plausible_speech(SourceKind::Microphone);
}

TEST_F(PulseCapture, LinkedMicrophoneHearingTheSpeakerGivesOnlySystemAudioSegments) {
  ASSERT_TRUE(start({{SourceKind::SystemAudio, std::nullopt}, {SourceKind::Microphone, std::nullopt}}));
  wait_until_flowing({"systemAudio", "microphone"});
  // The microphone hears the same speech a moment after the speaker plays it.
  auto speaker = std::async(std::launch::async, [&] { return play("virt_spk"); });
  std::this_thread::sleep_for(60ms);
  play("virt_mic_sink");
  speaker.get();
  ASSERT_TRUE(wait_for_segments(1));
  std::this_thread::sleep_for(1500ms);
  // Stopping before the checks fixes the segment list for them.
  stop_capture(sources_);
  // Every segment must be system audio, so any microphone segment fails this check.
  expect_plausible_speech(SourceKind::SystemAudio);
  // The microphone's meter still showed the speech.
  double loudest = 0;
  for (const auto& e : sink_.events("level"))
    if (e["source"] == "microphone" && e["rms"].is_number()) loudest = std::max(loudest, e["rms"].get<double>());
  EXPECT_GT(loudest, 0.01);
}

TEST_F(PulseCapture, SavedDeviceThatIsGoneFallsBackToTheDefault) {
  // The saved id matches no device; start still succeeds with the default microphone.
  ASSERT_TRUE(start({{SourceKind::Microphone, "pulse:unplugged_headset"}}));
  ASSERT_EQ(sources_.running.size(), 1u);
  EXPECT_EQ(sources_.running[0].device_name, "VirtualMic");
  EXPECT_TRUE(logs_.contains(log::Level::Warn, log::kAudioCapture,
                             "microphone device pulse:unplugged_headset not found; using the default"));
}

// The real host, except that streams on microphones can't be built.
class MicrophoneRefusingHost final : public platform::AudioHost {
 public:
  explicit MicrophoneRefusingHost(std::shared_ptr<platform::AudioHost> real) : real_(std::move(real)) {}
  std::string_view host_name() const override { return real_->host_name(); }
  Result<std::vector<std::shared_ptr<platform::AudioEndpoint>>> devices() override { return real_->devices(); }
  std::shared_ptr<platform::AudioEndpoint> default_input_device() override { return real_->default_input_device(); }
  std::shared_ptr<platform::AudioEndpoint> default_output_device() override { return real_->default_output_device(); }
  Result<std::unique_ptr<platform::InputStream>> build_input_stream(const platform::AudioEndpoint& device,
                                                                    const platform::StreamFormat& format,
                                                                    platform::DataCallback on_data,
                                                                    platform::ErrorCallback on_error) override {
    // Devices that report can_capture() get the busy error; any other device goes to the real
    // host.
    if (device.can_capture()) return fail("Device or resource busy");
    return real_->build_input_stream(device, format, std::move(on_data), std::move(on_error));
  }

 private:
  std::shared_ptr<platform::AudioHost> real_;
};

TEST_F(PulseCapture, AMicrophoneThatCannotStartLeavesSystemAudioRunning) {
  // Wraps the suite host so that only the microphone stream fails to build.
  auto host = std::make_shared<MicrophoneRefusingHost>(host_);
  ASSERT_TRUE(start({{SourceKind::SystemAudio, std::nullopt}, {SourceKind::Microphone, std::nullopt}}, host));
  ASSERT_EQ(sources_.running.size(), 1u);
  // start() still succeeds; the failure shows up in failed_kinds and one sourceFailed event.
  EXPECT_EQ(sources_.failed_kinds, std::vector<SourceKind>{SourceKind::Microphone});
  auto failed = sink_.events("sourceFailed");
  ASSERT_EQ(failed.size(), 1u);
  // Compares the exact serialized event, key order included, with the host's error text after the
  // user message.
  EXPECT_EQ(
      failed[0].dump(),
      R"({"kind":"sourceFailed","source":"microphone","message":"Could not open the audio device: Device or resource busy"})");
  wait_until_flowing({"systemAudio"});
  play("virt_spk");
  ASSERT_TRUE(wait_for_segments(1));
  EXPECT_EQ(sink_.segments()[0].segment.source, SourceKind::SystemAudio);
}

TEST_F(PulseCapture, AnOutputRemovedMidStreamFailsItsSourceOnly) {
  // A speaker of this test's own, unloaded while it is being captured.
  FILE* load = popen(
      "pactl load-module module-null-sink sink_name=orvane_test_gone "
      "sink_properties=device.description=GoneSpeaker 2>/dev/null",
      "r");
  ASSERT_TRUE(load);
  char index[32] = {};
  bool loaded = std::fgets(index, sizeof index, load) != nullptr;
  pclose(load);
  ASSERT_TRUE(loaded);
  // pactl prints the new module's index; the first line without its line ending is kept for the
  // unload.
  std::string module = std::string(index).substr(0, std::string(index).find_first_of("\r\n"));

  ASSERT_TRUE(start({{SourceKind::SystemAudio, "pulse:orvane_test_gone"}, {SourceKind::Microphone, std::nullopt}}));
  // Both sources run; index 0 is the system audio source, in request order.
  ASSERT_EQ(sources_.running.size(), 2u);
  EXPECT_EQ(sources_.running[0].device_name, "GoneSpeaker");
  wait_until_flowing({"systemAudio", "microphone"});
  // Unloading the module removes the sink while it is being captured.
  ASSERT_EQ(run("pactl unload-module " + module), 0);
  // Polls every 10 ms, about 3 seconds at most, for the failure event.
  for (int i = 0; i < 300 && sink_.events("sourceFailed").empty(); ++i) std::this_thread::sleep_for(10ms);
  auto failed = sink_.events("sourceFailed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0]["source"], "systemAudio");
  EXPECT_EQ(failed[0]["message"], "The audio device was disconnected.");
  // Only the removed source's failed flag is set; the microphone's stays clear.
  EXPECT_TRUE(sources_.running[0].failed->load());
  EXPECT_FALSE(sources_.running[1].failed->load());
  // The microphone goes on.
  play("virt_mic_sink");
  ASSERT_TRUE(wait_for_segments(1));
  // The first segment after the failure comes from the microphone, so that source kept running.
  EXPECT_EQ(sink_.segments()[0].segment.source, SourceKind::Microphone);
}

}  // namespace
}  // namespace orvane::audio
