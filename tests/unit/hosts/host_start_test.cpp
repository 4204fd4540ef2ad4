// How the browser host is started: its options, and hearing system audio through an input device
// where the audio layer has no loopback.
#include <gtest/gtest.h>

#include <vector>

#include "hosts/browser/host_options.h"
#include "hosts/browser/running_address.h"
#include "hosts/browser/system_audio_input.h"
#include "core/files.h"
#include "temp_dir.h"
#include "unit/audio/audio_test_support.h"

namespace orvane::browser_host {
namespace {

// parse_options reads argv with the program's name first, so the name is put in front of the
// test's options, and the literals' pointers are cast to the char** that parse_options takes.
Result<HostOptions> parse(std::vector<const char*> args) {
  args.insert(args.begin(), "orvane-browser-host");
  return parse_options(static_cast<int>(args.size()), const_cast<char**>(args.data()));
}

// All options are given in one command line. The device name has spaces but stays one argument,
// and the single --taken-shortcut gives exactly one entry in taken_shortcuts.
TEST(HostOptions, ReadsEveryOption) {
  auto options = parse({"--port", "8123", "--open", "--credentials", "file", "--system-audio-input",
                        "Monitor of VirtualSpeaker", "--taken-shortcut", "Ctrl+Alt+M"});
  ASSERT_TRUE(options) << options.error().message();
  EXPECT_EQ(options->port, 8123);
  EXPECT_TRUE(options->open_pages);
  EXPECT_EQ(options->credentials, "file");
  EXPECT_EQ(options->system_audio_input, "Monitor of VirtualSpeaker");
  EXPECT_EQ(options->taken_shortcuts.size(), 1u);
}

// With only the program's name, each option keeps its default: the system credential store, no
// page opened, and no system audio input.
TEST(HostOptions, DefaultsToTheSystemStoreWithoutOpeningAPage) {
  auto options = parse({});
  ASSERT_TRUE(options);
  EXPECT_EQ(options->credentials, "system");
  EXPECT_FALSE(options->open_pages);
  EXPECT_FALSE(options->system_audio_input);
  // The Linux name the option had first still means the system store.
  EXPECT_EQ(parse({"--credentials", "secret-service"})->credentials, "system");
}

// Each row pairs a bad command line with the exact message it must give. 70000 is above the port
// range. A flag at the end with nothing after it gives a different message from a flag followed by
// an empty value.
TEST(HostOptions, RefusesBadValuesWithTheirReason) {
  const struct {
    std::vector<const char*> args;
    const char* message;
  } cases[] = {
      {{"--port", "70000"}, "--port needs a number from 0 to 65535"},
      {{"--credentials", "keyring"}, "--credentials is 'file' or 'system'"},
      {{"--system-audio-input"}, "--system-audio-input needs a value"},
      {{"--system-audio-input", ""}, "--system-audio-input needs an input device's name"},
  };
  for (const auto& c : cases) {
    auto options = parse(c.args);
    // ASSERT ends the test at the first row that parses, and the row's message names that row.
    ASSERT_FALSE(options) << c.message;
    EXPECT_EQ(options.error().message(), c.message);
  }
}

// A second start opens the address the running copy noted, and only a loopback one.
TEST(RunningAddress, IsThereWhileTheCopyRunsAndOnlyForALoopbackPage) {
  // The temporary folder is the data folder, so nothing is noted there before the save.
  test::TempDir data;
  EXPECT_FALSE(running_address(data.path()));
  ASSERT_TRUE(save_running_address(data.path(), "http://127.0.0.1:8123/?token=abc"));
  EXPECT_EQ(running_address(data.path()), "http://127.0.0.1:8123/?token=abc");
  forget_running_address(data.path());
  EXPECT_FALSE(running_address(data.path()));

  // This writes a non-loopback address straight into browser-host.address, the file
  // running_address reads. It must still read as no address.
  ASSERT_TRUE(files::write_atomically(data.path() / "browser-host.address", data.path() / "tmp",
                                      "https://example.com/?token=abc"));
  EXPECT_FALSE(running_address(data.path())) << "a planted address is not opened";
}

// The fake layer offers a speaker and a monitor of it, with the speaker as its default output, so
// the tests can see which of the two a stream opens.
class SystemAudioFromInput : public ::testing::Test {
 protected:
  SystemAudioFromInput() {
    fake->devices_list = {test::FakeDevice{"fake:speaker", "Speaker", false},
                          test::FakeDevice{"fake:monitor", "Monitor of Speaker", true}};
    fake->default_output = "fake:speaker";
  }
  // The pointer is shared because the fake is handed to system_audio_from_input and the tests
  // still read its opened streams afterwards.
  std::shared_ptr<test::FakeAudioHost> fake = std::make_shared<test::FakeAudioHost>();
};

// When an input with that name exists, the default output takes that input's name. It reports
// playing but not capturing, so a session treats it as the speaker.
TEST_F(SystemAudioFromInput, TheNamedInputIsTheSpeakerASessionCaptures) {
  auto host = system_audio_from_input(fake, "Monitor of Speaker");
  auto output = host->default_output_device();
  ASSERT_TRUE(output);
  EXPECT_EQ(output->name().value_or(""), "Monitor of Speaker");
  EXPECT_TRUE(output->can_play());
  EXPECT_FALSE(output->can_capture());

  auto stream = host->build_input_stream(*output, *output->default_format(), [](const platform::InputBuffer&) {},
                                         [](const std::string&) {});
  ASSERT_TRUE(stream) << stream.error().message();
  // A zero wait checks the fake's opened streams at once. Capture went to the monitor's id, not to
  // the speaker.
  EXPECT_TRUE(fake->stream("fake:monitor", std::chrono::milliseconds(0)));
  EXPECT_FALSE(fake->stream("fake:speaker", std::chrono::milliseconds(0))) << "no loopback was asked for";
}

TEST_F(SystemAudioFromInput, WithoutThatInputTheSpeakerIsTheLayersOwn) {
  // No device has this name, so the wrapper leaves the layer's default output as it is.
  auto host = system_audio_from_input(fake, "Monitor of Headphones");
  auto output = host->default_output_device();
  ASSERT_TRUE(output);
  EXPECT_EQ(output->id().value_or(""), "fake:speaker");
  auto stream = host->build_input_stream(*output, *output->default_format(), [](const platform::InputBuffer&) {},
                                         [](const std::string&) {});
  ASSERT_TRUE(stream);
  // Capture on that output opens the speaker itself, which is the layer's own loopback.
  EXPECT_TRUE(fake->stream("fake:speaker", std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace orvane::browser_host
