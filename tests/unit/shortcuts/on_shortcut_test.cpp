/*
 * Drives shortcuts::on_shortcut and match_action against FakeTarget, which runs every handed-over
 * task at once and records the action, the thread kind and any notice. Only presses act. Window
 * toggles run on the main thread, and their failures are logged, not shown. Switches flip a
 * copilot flag on the main thread, save it, and announce the new state or the save error. Pause
 * and end run in session order, with refusals turned into notices. Answer actions need a live
 * session, raise the copilot window first and then run in the background.
 */
#include <gtest/gtest.h>

#include "core/logging.h"
#include "shortcuts/on_shortcut.h"

using namespace orvane;
using shortcuts::Action;

namespace {

// Runs main-thread and background work at once, in order, and records what the handler did.
struct FakeTarget final : shortcuts::ShortcutTarget {
  // The settings the handler reads; each successful save_settings replaces it.
  settings::Settings current;
  std::vector<std::string> ran;  // actions and window operations, in order
  std::vector<std::string> notices;
  // When set, every window operation fails with window_not_found naming this window.
  std::optional<std::string> fail_window_with;
  std::optional<std::string> fail_save_with;
  std::optional<Error> session_error;  // what toggle_pause / end_session / the answers fail with
  bool live = false;
  std::vector<std::string> threads;  // "main", "background" or "session" for each task handed over

  settings::Settings settings() const override { return current; }
  // Tasks run inline before on_shortcut returns, so each test can check ran and notices right
  // after the call.
  void on_main_thread(std::function<void()> task) override {
    threads.push_back("main");
    task();
  }
  void in_background(std::function<void()> task) override {
    threads.push_back("background");
    task();
  }
  void in_session_order(std::function<void()> task) override {
    threads.push_back("session");
    task();
  }
  void notice(const std::string& text) override { notices.push_back(text); }
  Status toggle_copilot() override { return window("toggleCopilot"); }
  Status toggle_main() override { return window("toggleMain"); }
  Status show_copilot() override { return window("showCopilot"); }
  // A failed save leaves current untouched, which the failed click-through check relies on.
  Result<settings::Settings> save_settings(settings::Settings changed) override {
    ran.push_back("save");
    if (fail_save_with) return fail(*fail_save_with);
    current = changed;
    return changed;
  }
  bool live_session_running() override { return live; }
  Status toggle_pause() override { return session("togglePause"); }
  Status end_session() override { return session("endSession"); }
  Status answer_now() override { return session("answerNow"); }
  Status analyze_screen() override { return session("analyzeScreen"); }

  // The operation is recorded before it fails, so ran shows attempted operations, not only
  // successful ones.
  Status window(std::string what) {
    ran.push_back(std::move(what));
    if (fail_window_with) return fail(Error::window_not_found(*fail_window_with));
    return {};
  }
  Status session(std::string what) {
    ran.push_back(std::move(what));
    if (session_error) return std::unexpected(*session_error);
    return {};
  }
};

// Dereferences the parse result unchecked, so tests pass only combinations that parse.
platform::KeyCombination combo(const char* text) { return *platform::parse_key_combination(text); }

// Parsing ignores case, spacing, modifier order and the Control spelling. A release runs nothing,
// and an unmatched press hands over no task, so threads holds just the two matches.
TEST(OnShortcut, RunsTheMatchingWindowActionOnTheMainThreadOnPressOnly) {
  FakeTarget target;
  shortcuts::on_shortcut(target, combo("ctrl + shift + v"), "released");
  EXPECT_TRUE(target.ran.empty());
  shortcuts::on_shortcut(target, combo("Shift+Control+V"), "pressed");
  shortcuts::on_shortcut(target, combo("Ctrl+Shift+M"), "pressed");
  shortcuts::on_shortcut(target, combo("Ctrl+Alt+M"), "pressed");  // matches nothing
  EXPECT_EQ(target.ran, (std::vector<std::string>{"toggleCopilot", "toggleMain"}));
  EXPECT_EQ(target.threads, (std::vector<std::string>{"main", "main"}));
}

// Actions are tried in a fixed order, and the first match wins. A setting that doesn't parse, such
// as "Ctrl+Shift+", is skipped instead of failing the lookup.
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

TEST(OnShortcut, AFailedWindowToggleIsLoggedAndShowsNothing) {
  FakeTarget target;
  target.fail_window_with = "copilot";
  log::Capture capture;
  shortcuts::on_shortcut(target, combo("Ctrl+Shift+V"), "pressed");
  // Window failures are logged at Info as "Shortcut <combination> ignored: <error>", with the
  // combination written in its normalised form.
  EXPECT_TRUE(capture.contains(log::Level::Info, log::kShortcuts,
                               "Shortcut Ctrl+Shift+V ignored: Window 'copilot' was not found"));
  EXPECT_TRUE(target.notices.empty());
}

// Each press flips the current value: auto-answer goes on, then off again, and click-through goes
// on, so the notice reflects the state after the flip.
TEST(OnShortcut, SwitchesFlipTheirSettingOnTheMainThreadAndAnnounceTheNewState) {
  FakeTarget target;
  for (const char* press : {"Ctrl+Shift+U", "Ctrl+Shift+K", "Ctrl+Shift+U"})
    shortcuts::on_shortcut(target, combo(press), "pressed");
  EXPECT_EQ(target.notices, (std::vector<std::string>{"Auto-answer on", "Click-through on", "Auto-answer off"}));
  EXPECT_FALSE(target.current.copilot.autoAnswerEnabled);
  EXPECT_TRUE(target.current.copilot.clickThrough);
  EXPECT_EQ(target.threads, (std::vector<std::string>{"main", "main", "main"}));

  // When the save fails, the error text becomes the notice and the flag keeps its old value, so
  // memory never runs ahead of disk.
  target.fail_save_with = "File error: No space left on device";
  shortcuts::on_shortcut(target, combo("Ctrl+Shift+K"), "pressed");
  EXPECT_EQ(target.notices.back(), "File error: No space left on device");
  EXPECT_TRUE(target.current.copilot.clickThrough);
}

// A session-state refusal is shown as a fixed hint about starting a session, while the log keeps
// the original message. Other errors are shown as their own message, and success shows and logs
// nothing.
TEST(OnShortcut, SessionActionsRunInTheBackgroundAndExplainARefusal) {
  struct Case {
    const char* press;
    std::optional<Error> error;
    const char* ran;
    std::optional<std::string> notice;
    std::optional<std::string> log;
  };
  const Case cases[] = {
      {"Ctrl+Shift+Space", Error::session_state("pause", "idle"), "togglePause",
       "No session is running. Start one from the Live Copilot page.",
       "Shortcut Ctrl+Shift+Space ignored: Cannot pause while the session is idle"},
      {"Ctrl+Shift+E", Error::session_state("end", "idle"), "endSession",
       "No session is running. Start one from the Live Copilot page.",
       "Shortcut Ctrl+Shift+E ignored: Cannot end while the session is idle"},
      {"Ctrl+Shift+E", Error::database("disk I/O error"), "endSession", "Database error: disk I/O error",
       "Shortcut Ctrl+Shift+E ignored: Database error: disk I/O error"},
      {"Ctrl+Shift+Space", std::nullopt, "togglePause", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.press);
    FakeTarget target;
    target.session_error = c.error;
    log::Capture capture;
    shortcuts::on_shortcut(target, combo(c.press), "pressed");
    EXPECT_EQ(target.ran, std::vector<std::string>{c.ran});
    // Beside the pool, so answer requests stuck on a slow service can't hold up a pause or an end.
    EXPECT_EQ(target.threads, std::vector<std::string>{"session"});
    EXPECT_EQ(target.notices, c.notice ? std::vector<std::string>{*c.notice} : std::vector<std::string>{});
    if (c.log)
      EXPECT_TRUE(capture.contains(log::Level::Info, log::kShortcuts, *c.log));
    else
      EXPECT_TRUE(capture.messages(log::kShortcuts).empty());
  }
}

// With no live session, both presses only post a notice naming the feature, and nothing is run,
// not even showCopilot.
TEST(OnShortcut, AnswerActionsNeedALiveSession) {
  FakeTarget idle;
  shortcuts::on_shortcut(idle, combo("Ctrl+Shift+Enter"), "pressed");
  shortcuts::on_shortcut(idle, combo("Ctrl+Shift+S"), "pressed");
  EXPECT_EQ(idle.notices,
            (std::vector<std::string>{"Start Live Copilot first to use Answer Now (Ctrl+Enter).",
                                      "Start Live Copilot first to scan screen questions (Ctrl+Shift+S)."}));
  EXPECT_TRUE(idle.ran.empty());

  // In a live session the copilot window comes up first, then the request runs in the background
  // and only its failure is shown.
  FakeTarget live;
  live.live = true;
  shortcuts::on_shortcut(live, combo("Ctrl+Shift+Enter"), "pressed");
  // Set only after the first press, so answerNow succeeds silently and only analyzeScreen's
  // failure becomes a notice.
  live.session_error = Error::plain("No new question yet. Wait for the interviewer, or type a question.");
  shortcuts::on_shortcut(live, combo("Ctrl+Shift+S"), "pressed");
  EXPECT_EQ(live.ran, (std::vector<std::string>{"showCopilot", "answerNow", "showCopilot", "analyzeScreen"}));
  EXPECT_EQ(live.threads, (std::vector<std::string>{"main", "background", "main", "background"}));
  EXPECT_EQ(live.notices,
            std::vector<std::string>{"No new question yet. Wait for the interviewer, or type a question."});
}

}  // namespace
