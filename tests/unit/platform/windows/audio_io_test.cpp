#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio_io.h"

using namespace orvane;
using namespace std::chrono_literals;

// Every endpoint is listed once with the host's id form and one direction; the defaults are among
// them.
TEST(Wasapi, ListsEndpointsWithTheirDirectionAndTheDefaults) {
  auto host = platform::default_audio_host();
  EXPECT_EQ(host->host_name(), "wasapi");
  auto devices = host->devices();
  ASSERT_TRUE(devices) << devices.error().message();
  for (auto& device : *devices) {
    auto id = device->id();
    ASSERT_TRUE(id);
    EXPECT_TRUE(id->starts_with("wasapi:")) << *id;
    EXPECT_NE(device->can_capture(), device->can_play()) << *id;
  }
  for (auto device : {host->default_input_device(), host->default_output_device()}) {
    if (!device) continue;
    bool listed = false;
    for (auto& listed_device : *devices) listed = listed || listed_device->id().value_or("") == device->id().value_or("-");
    EXPECT_TRUE(listed) << device->id().value_or("?");
  }
}

// The default microphone streams samples in its own format once played, and closing ends the
// callbacks. Under Wine the microphone is the PulseAudio source Wine records from.
TEST(Wasapi, TheDefaultMicrophoneDeliversSamplesInItsFormat) {
  auto host = platform::default_audio_host();
  auto microphone = host->default_input_device();
  if (!microphone) GTEST_SKIP() << "this machine has no capture endpoint";
  auto format = microphone->default_format();
  ASSERT_TRUE(format) << format.error().message();
  std::atomic<std::size_t> samples{0};
  std::atomic<bool> wrong_format{false};
  auto stream = host->build_input_stream(
      *microphone, *format,
      [&](const platform::InputBuffer& buffer) {
        if (buffer.format != format->format || buffer.channels != format->channels ||
            buffer.samples % format->channels != 0)
          wrong_format = true;
        samples += buffer.samples;
      },
      [](const std::string&) {});
  ASSERT_TRUE(stream) << stream.error().message();
  ASSERT_TRUE((*stream)->play());
  for (int i = 0; i < 100 && samples < format->sample_rate / 10; ++i) std::this_thread::sleep_for(50ms);
  EXPECT_GE(samples.load(), format->sample_rate / 10) << "a tenth of a second of audio";
  EXPECT_FALSE(wrong_format);
  stream->reset();
  std::size_t after_close = samples;
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(samples.load(), after_close);
}

// Wine's render endpoints refuse loopback (AUDCLNT_E_WRONG_ENDPOINT_TYPE); real Windows captures
// what the speakers play. Either way building the stream answers, with a reason when it fails.
TEST(Wasapi, LoopbackOnTheDefaultOutputOpensOrSaysWhy_OnlyRealWindowsCapturesTheSpeakers) {
  auto host = platform::default_audio_host();
  auto speakers = host->default_output_device();
  if (!speakers) GTEST_SKIP() << "this machine has no render endpoint";
  auto format = speakers->default_format();
  ASSERT_TRUE(format) << format.error().message();
  auto stream = host->build_input_stream(*speakers, *format, [](const platform::InputBuffer&) {},
                                         [](const std::string&) {});
  if (stream) {
    EXPECT_TRUE((*stream)->play());
  } else {
    EXPECT_FALSE(stream.error().message().empty());
  }
}
