#include <gtest/gtest.h>

#include "core/logging.h"
#include "shortcuts/on_shortcut.h"

using namespace orvane;
using shortcuts::Action;

namespace {

struct FakeTarget final : shortcuts::ShortcutTarget {
  settings::Settings current;
  std::vector<std::string> ran;
  std::optional<std::string> fail_with;
  int posted = 0;

  settings::Settings settings() const override { return current; }
  void on_main_thread(std::function<void()> task) override {
    ++posted;
    task();
  }
  Status toggle_copilot() override { return record("toggleCopilot"); }
  Status toggle_main() override { return record("toggleMain"); }
  Status record(std::string what) {
    ran.push_back(std::move(what));
    if (fail_with) return fail(Error::window_not_found(*fail_with));
    return {};
  }
};

shortcuts::KeyCombination combo(const char* text) { return *shortcuts::parse_key_combination(text); }

TEST(OnShortcut, RunsTheMatchingWindowActionOnTheMainThreadOnPressOnly) {
  FakeTarget target;
  shortcuts::on_shortcut(target, combo("ctrl + shift + v"), "released");
  EXPECT_TRUE(target.ran.empty());
  shortcuts::on_shortcut(target, combo("Shift+Control+V"), "pressed");
  shortcuts::on_shortcut(target, combo("Ctrl+Shift+M"), "pressed");
  shortcuts::on_shortcut(target, combo("Ctrl+Alt+M"), "pressed");  // matches nothing
  EXPECT_EQ(target.ran, (std::vector<std::string>{"toggleCopilot", "toggleMain"}));
  EXPECT_EQ(target.posted, 2);
}

TEST(OnShortcut, MatchesInTheHandlerOrderAndSkipsCombinationsThatDontParse) {
  settings::ShortcutSettings s;
  s.pauseResume = "Ctrl+Shift+Enter";  // same as answerNow: answerNow comes first
  EXPECT_EQ(shortcuts::match_action(s, combo("Ctrl+Shift+Enter")), Action::AnswerNow);
  s.toggleCopilot = "Ctrl+Shift+";
  s.toggleMain = "Ctrl+Shift+V";
  EXPECT_EQ(shortcuts::match_action(s, combo("Ctrl+Shift+V")), Action::ToggleMain);
  EXPECT_EQ(shortcuts::match_action(s, combo("Ctrl+Shift+K")), Action::ToggleClickThrough);
  EXPECT_EQ(shortcuts::match_action(s, combo("Ctrl+Shift+E")), Action::EndSession);
}

TEST(OnShortcut, LogsAFailedWindowToggleAndTheActionsNotAvailableYet) {
  FakeTarget target;
  target.fail_with = "copilot";
  log::Capture capture;
  shortcuts::on_shortcut(target, combo("Ctrl+Shift+V"), "pressed");
  shortcuts::on_shortcut(target, combo("Ctrl+Shift+Space"), "pressed");
  EXPECT_TRUE(capture.contains(log::Level::Info, log::kShortcuts,
                               "Shortcut Ctrl+Shift+V ignored: Window 'copilot' was not found"));
  EXPECT_TRUE(capture.contains(log::Level::Info, log::kShortcuts,
                               "Shortcut Ctrl+Shift+Space ignored: pauseResume is not available yet"));
  EXPECT_EQ(target.ran, (std::vector<std::string>{"toggleCopilot"}));
}

}  // namespace
