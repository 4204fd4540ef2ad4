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
  std::optional<Error> session_error;  // what toggle_pause and end_session fail with
  std::vector<std::string> notices;
  int posted = 0;
  int backgrounded = 0;

  settings::Settings settings() const override { return current; }
  void on_main_thread(std::function<void()> task) override {
    ++posted;
    task();
  }
  void in_background(std::function<void()> task) override {
    ++backgrounded;
    task();
  }
  void notice(const std::string& text) override { notices.push_back(text); }
  Status toggle_copilot() override { return record("toggleCopilot"); }
  Status toggle_main() override { return record("toggleMain"); }
  Status toggle_pause() override { return change("pauseResume"); }
  Status end_session() override { return change("endSession"); }
  Status record(std::string what) {
    ran.push_back(std::move(what));
    if (fail_with) return fail(Error::window_not_found(*fail_with));
    return {};
  }
  Status change(std::string what) {
    ran.push_back(std::move(what));
    if (session_error) return fail(*session_error);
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
  shortcuts::on_shortcut(target, combo("Ctrl+Shift+Enter"), "pressed");
  EXPECT_TRUE(capture.contains(log::Level::Info, log::kShortcuts,
                               "Shortcut Ctrl+Shift+V ignored: Window 'copilot' was not found"));
  EXPECT_TRUE(capture.contains(log::Level::Info, log::kShortcuts,
                               "Shortcut Ctrl+Shift+Enter ignored: answerNow is not available yet"));
  EXPECT_EQ(target.ran, (std::vector<std::string>{"toggleCopilot"}));
}

TEST(OnShortcut, SessionActionsRunInTheBackgroundAndExplainARefusal) {
  struct Case {
    const char* combination;
    std::optional<Error> error;
    std::vector<std::string> notices;
    const char* logged;  // nullptr: nothing logged
  };
  const Case cases[] = {
      {"Ctrl+Shift+Space", std::nullopt, {}, nullptr},
      {"Ctrl+Shift+E", std::nullopt, {}, nullptr},
      {"Ctrl+Shift+Space",
       Error::session_state("pause", "idle"),
       {"No session is running. Start one from the Live Copilot page."},
       "Shortcut Ctrl+Shift+Space ignored: Cannot pause while the session is idle"},
      {"Ctrl+Shift+E",
       Error::session_state("end", "ended"),
       {"No session is running. Start one from the Live Copilot page."},
       "Shortcut Ctrl+Shift+E ignored: Cannot end while the session is ended"},
      // Any other failure is shown as it is.
      {"Ctrl+Shift+Space",
       Error::plain("Microphone access is blocked."),
       {"Microphone access is blocked."},
       "Shortcut Ctrl+Shift+Space ignored: Microphone access is blocked."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.combination);
    FakeTarget target;
    target.session_error = c.error;
    log::Capture capture;
    shortcuts::on_shortcut(target, combo(c.combination), "pressed");
    EXPECT_EQ(target.backgrounded, 1);
    EXPECT_EQ(target.posted, 0);
    EXPECT_EQ(target.ran.size(), 1u);
    EXPECT_EQ(target.notices, c.notices);
    if (c.logged)
      EXPECT_TRUE(capture.contains(log::Level::Info, log::kShortcuts, c.logged));
    else
      EXPECT_TRUE(capture.messages(log::kShortcuts).empty());
  }
}

}  // namespace
