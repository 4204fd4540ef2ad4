/*
 * Tests device listing, capture-error wording and the permission check against a fake audio host
 * whose devices, defaults and per-device errors each case sets. two_inputs_two_outputs builds the
 * shared starting point, with the headset and the second output as defaults, and each test changes
 * one thing on it. list_audio_devices is checked through its JSON form, and
 * check_capture_permissions through its JSON result for a supplied screen-size callback.
 */
#include <gtest/gtest.h>

#include "audio/capture/devices.h"
#include "unit/audio/audio_test_support.h"

namespace orvane::audio {
namespace {

using platform::SampleFormat;
using test::FakeAudioHost;
using test::FakeDevice;

// Inputs and outputs are interleaved, so the listing has to split them by the direction flag while
// keeping each direction's order; index 2 is the headset, the default input that later cases
// alter.
std::shared_ptr<FakeAudioHost> two_inputs_two_outputs() {
  auto host = std::make_shared<FakeAudioHost>();
  host->devices_list = {
      FakeDevice{"fake:mic", "Mic", true},
      FakeDevice{"fake:out1", "Speakers", false},
      FakeDevice{"fake:headset", "", true},
      FakeDevice{"fake:out2", "Headphones", false},
  };
  host->default_input = "fake:headset";
  host->default_output = "fake:out2";
  return host;
}

TEST(ListAudioDevices, ListsEachDirectionInOrderWithItsDefault) {
  auto host = two_inputs_two_outputs();
  // The headset has an empty name and also fails to report one, and the expected JSON shows it as
  // "Unknown device"; the ghost fails to give an id and does not appear in the list at all.
  host->devices_list[2].name_error = "no description";
  host->devices_list.push_back(FakeDevice{"fake:ghost", "Ghost", true});
  host->devices_list.back().id_error = "gone";
  auto list = list_audio_devices(*host);
  ASSERT_TRUE(list);
  EXPECT_EQ(to_json(*list).dump(), R"({"inputs":[{"id":"fake:mic","name":"Mic","isDefault":false},)"
                                   R"({"id":"fake:headset","name":"Unknown device","isDefault":true}],)"
                                   R"("outputs":[{"id":"fake:out1","name":"Speakers","isDefault":false},)"
                                   R"({"id":"fake:out2","name":"Headphones","isDefault":true}]})");
}

TEST(ListAudioDevices, NoDefaultsMarksNoneAndEnumerationFailureIsASentence) {
  auto host = two_inputs_two_outputs();
  host->default_input.reset();
  host->default_output.reset();
  auto list = list_audio_devices(*host);
  ASSERT_TRUE(list);
  for (const auto& d : list->inputs) EXPECT_FALSE(d.is_default);
  for (const auto& d : list->outputs) EXPECT_FALSE(d.is_default);

  // When enumeration itself fails, the whole call fails and the host's text is prefixed so the
  // page gets a single sentence.
  host->enumeration_error = "Connection refused";
  auto failed = list_audio_devices(*host);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "Could not list audio devices: Connection refused");
}

TEST(FriendlyCaptureError, OsRefusalsBecomePrivacyAdviceOtherTextIsKept) {
  const std::string privacy =
      "Microphone access was blocked by the system. Check the system's microphone settings, then click Retry.";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Access is denied.", privacy},
      {"HRESULT 0x80070005", privacy},
      {"E_ACCESSDENIED", privacy},
      {"Could not open the audio device: Permission Denied", privacy},
      {"Could not open the audio device: Device Busy", "Could not open the audio device: Device Busy"},
      {"", ""},
  };
  // Access-denied wording, the access-denied HRESULT code and a permission-denied message all
  // become the privacy advice; any other text, including the empty string, comes back unchanged.
  for (const auto& [in, out] : cases) EXPECT_EQ(friendly_capture_error(in), out) << in;
}

TEST(CheckCapturePermissions, ReportsEachCheckIndependently) {
  using Screen = std::optional<platform::ScreenSize>;
  struct Case {
    const char* name;
    std::function<void(FakeAudioHost&)> arrange;
    Screen screen;
    std::string expected;
  };
  // An access-denied format query is reported as denied_by_os with the privacy advice, while
  // another stream-build failure is reported as error with its raw text. A 0 by 0 screen counts as
  // unavailable, just as no screen does, and each check's outcome does not depend on the others.
  const std::vector<Case> cases = {
      {"all granted", [](FakeAudioHost&) {}, platform::ScreenSize{1920, 1080},
       R"({"microphone":"granted","systemAudio":"granted","screenCapture":"granted",)"
       R"("microphoneMessage":null,"systemAudioMessage":null,"screenMessage":null})"},
      {"nothing there",
       [](FakeAudioHost& h) {
         h.default_input.reset();
         h.default_output.reset();
       },
       std::nullopt,
       R"({"microphone":"unavailable","systemAudio":"unavailable","screenCapture":"unavailable",)"
       R"("microphoneMessage":"No microphone device detected.",)"
       R"("systemAudioMessage":"No speaker or headphone output detected for loopback.",)"
       R"("screenMessage":"Display metrics unavailable."})"},
      {"blocked by the OS", [](FakeAudioHost& h) { h.devices_list[2].format_error = "Access is denied."; },
       platform::ScreenSize{0, 0},
       R"({"microphone":"denied_by_os","systemAudio":"granted","screenCapture":"unavailable",)"
       R"("microphoneMessage":"Microphone access was blocked by the system. Check the system's microphone settings, )"
       R"(then click Retry.",)"
       R"("systemAudioMessage":null,"screenMessage":"Display metrics unavailable."})"},
      {"stream refused", [](FakeAudioHost& h) { h.devices_list[2].build_error = "Device or resource busy"; },
       platform::ScreenSize{800, 600},
       R"({"microphone":"error","systemAudio":"granted","screenCapture":"granted",)"
       R"("microphoneMessage":"Device or resource busy","systemAudioMessage":null,"screenMessage":null})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = two_inputs_two_outputs();
    c.arrange(*host);
    auto result = check_capture_permissions(*host, [&] { return c.screen; });
    EXPECT_EQ(to_json(result).dump(), c.expected);
  }
}

TEST(CheckCapturePermissions, ProbesTheMicrophoneWithFloatSamplesAndClosesTheStream) {
  auto host = two_inputs_two_outputs();
  // The headset reports 16-bit stereo at 44.1 kHz; the probe must keep its channels and rate, ask
  // for 32-bit float samples, and close the stream it opened.
  host->devices_list[2].format = {2, 44100, SampleFormat::I16};
  check_capture_permissions(*host, [] { return std::optional<platform::ScreenSize>(); });
  auto format = host->requested_format("fake:headset");
  ASSERT_TRUE(format);
  EXPECT_EQ(format->channels, 2);
  EXPECT_EQ(format->sample_rate, 44100u);
  EXPECT_EQ(format->format, SampleFormat::F32);
  EXPECT_FALSE(host->stream("fake:headset")->is_open());
}

}  // namespace
}  // namespace orvane::audio
