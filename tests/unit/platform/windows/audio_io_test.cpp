#include <gtest/gtest.h>

#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/audio_io.h"
#include "platform/windows/win_text.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

// Plays a sine tone on a render endpoint through WASAPI directly, on a thread of its own, until
// stopped: what a PulseAudio null sink plays reaches the source that monitors it.
class TonePlayer {
 public:
  TonePlayer(const std::wstring& endpoint, double frequency) : frequency_(frequency) {
    thread_ = std::thread([this, endpoint] { run(endpoint); });
  }
  ~TonePlayer() {
    stop_ = true;
    thread_.join();
  }
  bool failed() const { return failed_; }

 private:
  void run(const std::wstring& endpoint) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IMMDeviceEnumerator* enumerator = nullptr;
    IMMDevice* device = nullptr;
    IAudioClient* client = nullptr;
    IAudioRenderClient* render = nullptr;
    WAVEFORMATEX* mix = nullptr;
    bool ok = SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                         __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&enumerator))) &&
              SUCCEEDED(enumerator->GetDevice(endpoint.c_str(), &device)) &&
              SUCCEEDED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                         reinterpret_cast<void**>(&client))) &&
              SUCCEEDED(client->GetMixFormat(&mix)) && mix->wBitsPerSample == 32 &&
              SUCCEEDED(client->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, 2000000, 0, mix, nullptr)) &&
              SUCCEEDED(client->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&render))) &&
              SUCCEEDED(client->Start());
    failed_ = !ok;
    UINT32 size = 0;
    if (ok) client->GetBufferSize(&size);
    std::uint64_t frame = 0;
    while (ok && !stop_) {
      UINT32 padding = 0;
      client->GetCurrentPadding(&padding);
      UINT32 frames = size - padding;
      BYTE* data = nullptr;
      if (frames > 0 && SUCCEEDED(render->GetBuffer(frames, &data))) {
        auto* out = reinterpret_cast<float*>(data);  // the mix format is float
        for (UINT32 f = 0; f < frames; ++f, ++frame) {
          float value = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * frequency_ * frame / mix->nSamplesPerSec));
          for (WORD c = 0; c < mix->nChannels; ++c) *out++ = value;
        }
        render->ReleaseBuffer(frames, 0);
      }
      Sleep(10);
    }
    if (client) client->Stop();
    if (render) render->Release();
    if (mix) CoTaskMemFree(mix);
    if (client) client->Release();
    if (device) device->Release();
    if (enumerator) enumerator->Release();
    CoUninitialize();
  }

  double frequency_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::thread thread_;
};

// The tone's strength at a frequency in a mono signal (Goertzel), relative to the signal's energy.
double share_at(const std::vector<float>& samples, double frequency, double rate) {
  double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
  double s1 = 0, s2 = 0, energy = 0;
  for (float x : samples) {
    double s0 = x + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
    energy += static_cast<double>(x) * x;
  }
  double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  return energy > 0 ? power / (energy * samples.size() / 2) : 0;
}

}  // namespace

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

// A 440 Hz tone played into the sink the default microphone monitors (the test desktop's "MicFeed"
// in scripts/build-windows) comes back through WASAPI capture as that tone.
TEST(Wasapi, ToneIntoTheMicrophoneFeedIsCapturedAsThatTone) {
  auto host = platform::default_audio_host();
  auto devices = host->devices();
  ASSERT_TRUE(devices);
  std::shared_ptr<platform::AudioEndpoint> feed;
  for (auto& device : *devices)
    if (device->can_play() && device->name().value_or("").find("MicFeed") != std::string::npos) feed = device;
  auto microphone = host->default_input_device();
  if (!feed || !microphone) GTEST_SKIP() << "no test sound server with a microphone feed";
  auto format = microphone->default_format();
  ASSERT_TRUE(format);
  ASSERT_EQ(format->format, platform::SampleFormat::F32) << "Wine's mix format";

  std::mutex mutex;
  std::vector<float> mono;
  auto stream = host->build_input_stream(
      *microphone, *format,
      [&](const platform::InputBuffer& buffer) {
        std::lock_guard lock(mutex);
        auto* samples = static_cast<const float*>(buffer.data);
        for (std::size_t i = 0; i < buffer.samples; i += buffer.channels) mono.push_back(samples[i]);
      },
      [](const std::string&) {});
  ASSERT_TRUE(stream) << stream.error().message();
  std::wstring feed_endpoint = platform::win::wide(feed->id().value().substr(std::string("wasapi:").size()));
  TonePlayer tone(feed_endpoint, 440);
  ASSERT_TRUE((*stream)->play());
  // The first audio from a monitor can take about a second, and the tone reaches the monitor after
  // the render buffer: look at the latest second of audio until it is the tone, for at most 8 s.
  std::vector<float> last_second;
  for (int i = 0; i < 80; ++i) {
    std::this_thread::sleep_for(100ms);
    std::lock_guard lock(mutex);
    if (mono.size() < format->sample_rate) continue;
    last_second.assign(mono.end() - format->sample_rate, mono.end());
    if (share_at(last_second, 440, format->sample_rate) > 0.5) break;
  }
  stream->reset();
  ASSERT_FALSE(tone.failed());
  ASSERT_EQ(last_second.size(), format->sample_rate) << "a second of audio";
  double at_tone = share_at(last_second, 440, format->sample_rate);
  double elsewhere = share_at(last_second, 1000, format->sample_rate);
  EXPECT_GT(at_tone, 0.5) << "most of the energy is the tone";
  EXPECT_LT(elsewhere, 0.05);
}
