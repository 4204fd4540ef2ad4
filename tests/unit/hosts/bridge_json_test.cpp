// Records cross the bridge with their members in the order they are declared, and as text a page
// can always read, even when a string in them is not valid UTF-8.
#include <gtest/gtest.h>

#include "app/window_wiring.h"
#include "windows/window_commands.h"
#include "hosts/browser/event_stream.h"
#include "update/system_info_commands.h"
#include "windows/settings_commands.h"
#include "support/command_fixture.h"

using namespace orvane;

namespace {

// Lists member names in the order the Json object iterates them, which is the order these tests
// compare.
std::vector<std::string> keys(const Json& object) {
  std::vector<std::string> out;
  for (const auto& [key, value] : object.items()) out.push_back(key);
  return out;
}

// Registers the settings, window and system-info commands on the fixture's dispatcher so call()
// can reach them.
class BridgeJson : public test::CommandFixture {
 protected:
  BridgeJson() {
    settings::register_settings_commands(dispatcher, state.settings, hotkeys, events, state.windows);
    app::register_window_commands(dispatcher, app::window_pieces(state));
    update::register_system_info_commands(dispatcher);
  }
};

// The top-level settings order, expected both in the get_settings reply and in the
// settings-changed event.
const std::vector<std::string> kSettingsKeys{"schemaVersion", "theme",   "answerStyle",        "shortcuts", "audio",
                                             "transcription", "copilot", "customInstructions", "apiBaseUrl"};

TEST_F(BridgeJson, RepliesAndEventsKeepTheDeclaredMemberOrder) {
  auto settings = call("get_settings");
  ASSERT_TRUE(settings) << settings.error();
  EXPECT_EQ(keys(*settings), kSettingsKeys);
  EXPECT_EQ(keys((*settings)["shortcuts"]),
            (std::vector<std::string>{"toggleCopilot", "toggleMain", "pauseResume", "endSession", "answerNow",
                                      "analyzeScreen", "toggleAutoAnswer", "toggleClickThrough"}));
  EXPECT_EQ(keys((*settings)["copilot"]),
            (std::vector<std::string>{"autoAnswerEnabled", "jobId", "opacity", "fontScale", "alwaysOnTop",
                                      "clickThrough", "showTranscript", "transcribeMicrophone", "compact"}));
  // The text the hosts send, not only the value they hold.
  EXPECT_TRUE(json_text(*settings).starts_with(R"({"schemaVersion":1,"theme":"system","answerStyle":"concise",)"))
      << json_text(*settings);

  // Changing a single member emits exactly one settings-changed event, and it carries the full
  // settings object.
  ASSERT_TRUE(call("update_settings", {{"settings", {{"theme", "dark"}}}}));
  auto seen = events_seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, "settings-changed");
  EXPECT_EQ(keys(seen[0].second), kSettingsKeys);

  auto info = call("get_system_info");
  ASSERT_TRUE(info) << info.error();
  EXPECT_EQ(keys(*info), (std::vector<std::string>{"appVersion", "os", "cpuBrand", "logicalCores", "totalMemoryMb",
                                                   "availableMemoryMb"}));
}

// Both the reply text and the event stream replace the broken byte with U+FFFD, and the valid
// members are left unchanged.
TEST(PageText, InvalidUtf8BecomesReplacementCharactersInRepliesAndEvents) {
  // A device or file name the system handed over with a broken byte.
  Json payload{{"name", "Mic \xff"}, {"id", "pulse:x"}};
  const std::string text = "{\"name\":\"Mic \xEF\xBF\xBD\",\"id\":\"pulse:x\"}";
  EXPECT_EQ(json_text(payload), text);

  // A subscriber for the "main" window receives each published payload as a server-sent event: an
  // "event:" line, a "data:" line with the JSON text, then a blank line. next() waits up to one
  // second for it.
  browser_host::EventStream stream;
  auto subscriber = stream.subscribe("main");
  stream.publish("pipeline-event", payload);
  EXPECT_EQ(browser_host::EventStream::next(*subscriber, std::chrono::seconds(1)),
            "event: pipeline-event\ndata: " + text + "\n\n");
}

}  // namespace
