/*
 * Drives the window commands, close handling, start-up Screen Shield and shortcut target against
 * the fake window shell and affinity, checking the fake windows' flags and the events the fixture
 * captures. WindowCommands wires the fakes into the shared state before registering commands.
 * ShortcutActions adds a real shortcut target whose work partly runs on the pool, so its tests
 * poll for events. WindowsWithSession adds a session controller on a real database with a scripted
 * pipeline, so starts, closes and exits can be traced through the pipeline calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

#include "app/window_wiring.h"
#include "update/system_info_commands.h"
#include "windows/shortcut_target.h"
#include "app/answer_wiring.h"
#include "windows/screen_shield.h"
#include "windows/window_commands.h"
#include "commands/events.h"
#include "settings/settings.h"
#include "shortcuts/on_shortcut.h"
#include "session/session_controller.h"
#include "storage/database.h"
#include "support/command_fixture.h"
#include "support/fake_pipeline.h"
#include "unit/windows/fake_windows.h"

using namespace orvane;

namespace {

class WindowCommands : public test::CommandFixture {
 protected:
  WindowCommands() {
    // The state must point at the fakes before window_pieces(state) is taken and the commands are
    // registered.
    state.windows = &windows;
    state.shield = &shield;
    app::register_window_commands(dispatcher, app::window_pieces(state));
    update::register_system_info_commands(dispatcher);
  }

  // Keeps the events of one name in the order they were sent.
  std::vector<std::pair<std::string, Json>> events_named(const std::string& name) {
    std::vector<std::pair<std::string, Json>> out;
    for (auto& e : events_seen())
      if (e.first == name) out.push_back(e);
    return out;
  }

  test::FakeWindow& main() { return windows.windows["main"]; }
  test::FakeWindow& copilot() { return windows.windows["copilot"]; }

  test::FakeWindows windows;
  test::FakeAffinity affinity;
  // Declared after affinity because the shield is built on it; moving it up would construct it
  // before the fake it is given.
  app::ScreenShield shield{affinity};
};

TEST_F(WindowCommands, ToggleMainHidesAVisibleWindowAndRestoresAMinimisedOne) {
  // toggle_main returns the new visibility; main starts visible, so the first call hides it.
  EXPECT_EQ(*call("toggle_main"), false);
  EXPECT_FALSE(main().visible);

  // A window that is visible but minimised is treated as not shown, so the toggle unminimises and
  // focuses it and returns true.
  main() = {.visible = true, .minimized = true};
  EXPECT_EQ(*call("toggle_main"), true);
  EXPECT_TRUE(main().visible);
  EXPECT_FALSE(main().minimized);
  EXPECT_TRUE(main().focused);

  auto visibility = events_named("main-visibility-changed");
  // Each toggle emits main-visibility-changed with the new state, first false and then true.
  ASSERT_EQ(visibility.size(), 2u);
  EXPECT_EQ(visibility[0].second, false);
  EXPECT_EQ(visibility[1].second, true);
}

TEST_F(WindowCommands, ToggleCopilotHidesEverythingThenBringsBackTheMainWindow) {
  copilot().visible = true;
  // With the copilot visible, the toggle hides both windows and takes both off the taskbar.
  ASSERT_TRUE(call("toggle_copilot"));
  EXPECT_FALSE(main().visible);
  EXPECT_FALSE(copilot().visible);
  EXPECT_TRUE(main().skip_taskbar);
  EXPECT_TRUE(copilot().skip_taskbar);

  ASSERT_TRUE(call("toggle_copilot"));  // no live session: the main window comes back
  EXPECT_TRUE(main().visible);
  EXPECT_FALSE(main().skip_taskbar);
  EXPECT_FALSE(copilot().visible);
}

TEST_F(WindowCommands, ClosingTheCopilotHidesItAndKeepsAWindowOnScreen) {
  main().visible = false;
  copilot().visible = true;
  // Closing the copilot hides it and, because main was hidden, shows main; it does not request
  // exit.
  app::on_close_requested(app::window_pieces(state), "copilot");
  EXPECT_FALSE(copilot().visible);
  EXPECT_TRUE(main().visible);
  EXPECT_FALSE(windows.exit_code);

  copilot().visible = true;
  ASSERT_TRUE(call("close_copilot"));  // the pool command reaches the windows through the main thread
  EXPECT_FALSE(copilot().visible);

  // Closing main is what requests exit, with code 0.
  app::on_close_requested(app::window_pieces(state), "main");
  EXPECT_EQ(windows.exit_code, 0);
}

TEST_F(WindowCommands, ToggleScreenShieldSwitchesOffWithItsNotice) {
  affinity.build = 19045;
  // Build 19045 is at least 19041, so both windows get 0x11 and the status is protected.
  app::apply_startup_shield(app::window_pieces(state));
  EXPECT_EQ((*call("get_screen_shield_status"))["state"], "protected");

  // toggle_screen_shield returns the new enabled state and re-applies 0x0 to both windows.
  EXPECT_EQ(*call("toggle_screen_shield"), false);
  EXPECT_EQ(*call("get_screen_shield"), false);
  EXPECT_EQ(affinity.requested["main"], 0x0u);
  EXPECT_EQ(affinity.requested["copilot"], 0x0u);
  auto notices = events_named("app-notice");
  ASSERT_EQ(notices.size(), 1u);  // a fully applied shield announces nothing at start-up
  EXPECT_EQ(notices[0].second,
            "Screen Shield off: Screen Shield is off: Orvane is visible in screen shares and recordings.");

  // Switching the shield back on requests 0x11 again.
  EXPECT_EQ(*call("toggle_screen_shield"), true);
  EXPECT_EQ(affinity.requested["main"], 0x11u);
}

TEST_F(WindowCommands, StartUpShieldHandsBackItsNoticeOnlyWhenNotFullyApplied) {
  affinity.build = 19045;
  // A protected start-up returns nullopt; an unavailable one returns "Screen Shield: " followed by
  // the detail of the last result.
  EXPECT_EQ(app::apply_startup_shield(app::window_pieces(state)), std::nullopt);
  affinity.unsupported = "This desktop can't hide windows from screen capture.";
  auto notice = app::apply_startup_shield(app::window_pieces(state));
  ASSERT_TRUE(notice);
  EXPECT_EQ(*notice, "Screen Shield: " + shield.last()->detail);
  // Announcing it, after a moment, is the caller's: nothing is sent from here.
  EXPECT_TRUE(events_named("app-notice").empty());
}

TEST_F(WindowCommands, AMissingWindowFailsWithTheShellSentence) {
  windows.windows.erase("copilot");
  // Window commands pass the shell's window-not-found message through unchanged.
  EXPECT_EQ(call("show_copilot").error(), "Window 'copilot' was not found");
  EXPECT_EQ(call("toggle_copilot").error(), "Window 'copilot' was not found");
  // The shield starts on, so this toggle turns it off; the erased window does not make it fail.
  EXPECT_EQ(*call("toggle_screen_shield"), false);  // the missing window is skipped
}

TEST_F(WindowCommands, HideWindowHidesOnlyTheCallingWindow) {
  main().visible = true;
  copilot().visible = true;
  std::promise<commands::Reply> reply;
  // The first argument is the calling window's label, which hide_window acts on. The reply arrives
  // through the callback, so a promise carries it back and get() waits for it.
  dispatcher.dispatch("copilot", "hide_window", Json::object(), [&](commands::Reply r) { reply.set_value(r); });
  EXPECT_TRUE(reply.get_future().get());
  EXPECT_FALSE(copilot().visible);
  EXPECT_TRUE(main().visible);
}

TEST_F(WindowCommands, ToggleMaximizeAndSystemInfo) {
  // Returns the new maximised state, which is true after the first call on a fresh window.
  EXPECT_EQ(*call("toggle_maximize_main"), true);
  EXPECT_EQ(*call("is_main_maximized"), true);
  EXPECT_EQ(*call("toggle_maximize_main"), false);

  auto info = call("get_system_info");
  ASSERT_TRUE(info) << info.error();
  EXPECT_EQ((*info)["appVersion"], "0.4.3");
  EXPECT_GT((*info)["logicalCores"].get<int>(), 0);
  // A loose sanity check: total memory must exceed half the available memory.
  EXPECT_GT((*info)["totalMemoryMb"].get<std::int64_t>(), (*info)["availableMemoryMb"].get<std::int64_t>() / 2);
  EXPECT_FALSE((*info)["os"].get<std::string>().empty());
}

// A press goes through the real handler and target: the setting is saved to the file, the copilot
// window follows it, every window hears "settings-changed" and the user sees the new state.
class ShortcutActions : public WindowCommands {
 protected:
  void press(const char* combination) {
    // Only valid combinations may be passed, since the parse result is dereferenced.
    shortcuts::on_shortcut(target, *platform::parse_key_combination(combination), "pressed");
  }
  // Waits for the main thread and the pool to have sent `count` events of that name.
  std::vector<Json> wait_for(const std::string& name, std::size_t count) {
    // Polls every 10 ms for about two seconds at most, then returns whatever arrived, so callers
    // assert the count themselves.
    for (int i = 0; i < 200 && events_named(name).size() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<Json> payloads;
    for (auto& e : events_named(name)) payloads.push_back(e.second);
    return payloads;
  }
  Json settings_file() { return Json::parse(test::read_file(dir / "settings.json")); }

  // Built after the base constructor has wired the fakes into state, since derived members are
  // initialised after the base.
  app::AppShortcutTarget target{app::window_pieces(state), pool, pool};
};

TEST_F(ShortcutActions, ToggleAutoAnswerTwiceSavesAndAnnouncesOnThenOff) {
  press("Ctrl+Shift+U");
  // Each press flips autoAnswerEnabled, saves the file, announces the record and shows a notice.
  auto changed = wait_for("settings-changed", 1);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0]["copilot"]["autoAnswerEnabled"], true);
  EXPECT_EQ(settings_file()["copilot"]["autoAnswerEnabled"], true);

  press("Ctrl+Shift+U");
  changed = wait_for("settings-changed", 2);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[1]["copilot"]["autoAnswerEnabled"], false);
  // The announced payload is the full settings record, equal to the stored snapshot's JSON.
  EXPECT_EQ(changed[1], settings::to_json(state.settings.snapshot()));
  EXPECT_EQ(settings_file()["copilot"]["autoAnswerEnabled"], false);
  EXPECT_EQ(wait_for("app-notice", 2), (std::vector<Json>{"Auto-answer on", "Auto-answer off"}));
}

TEST_F(ShortcutActions, ToggleClickThroughAppliesItToTheCopilotWindow) {
  press("Ctrl+Shift+K");
  // The click-through setting is applied to the fake copilot window, not just saved.
  EXPECT_EQ(wait_for("app-notice", 1), std::vector<Json>{"Click-through on"});
  EXPECT_TRUE(copilot().click_through);
  EXPECT_EQ(settings_file()["copilot"]["clickThrough"], true);
}

TEST_F(ShortcutActions, ASaveThatFailsIsTheNoticeAndChangesNothing) {
  // A folder where the file should be: the rename over it fails.
  std::filesystem::create_directories(dir / "settings.json" / "blocked");
  // The notice then carries the save error, and neither the window, the snapshot nor any
  // settings-changed event shows the toggle.
  press("Ctrl+Shift+K");
  auto notices = wait_for("app-notice", 1);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0], "Click-through on");
  EXPECT_FALSE(copilot().click_through);
  EXPECT_FALSE(state.settings.snapshot().copilot.clickThrough);
  EXPECT_TRUE(events_named("settings-changed").empty());
}

TEST_F(ShortcutActions, SessionAndAnswerActionsWithoutASessionSayHowToStartOne) {
  // Four session and answer shortcuts pressed with no session: each one answers with a notice, and
  // none of them shows the copilot.
  press("Ctrl+Shift+Enter");
  press("Ctrl+Shift+S");
  press("Ctrl+Shift+Space");
  press("Ctrl+Shift+E");
  auto notices = wait_for("app-notice", 4);
  std::ranges::sort(notices);  // the last two come from the pool in either order
  EXPECT_EQ(notices, (std::vector<Json>{"No session is running. Start one from the Live Copilot page.",
                                        "No session is running. Start one from the Live Copilot page.",
                                        "Start Live Copilot first to scan screen questions (Ctrl+Shift+S).",
                                        "Start Live Copilot first to use Answer Now (Ctrl+Enter)."}));
  EXPECT_FALSE(copilot().visible);
}

// The window operations with a live session controller in the state.
class WindowsWithSession : public WindowCommands {
 protected:
  WindowsWithSession() {
    // A real database file in the fixture's directory backs the session controller.
    state.database = *storage::open_database(dir / "orvane.db");
    // show_windows routes session starts to show_session_windows, so a start moves the fake
    // windows.
    state.session = std::make_shared<session::SessionController>(session::SessionControllerDeps{
        .database = *state.database,
        .events = events,
        .settings = state.settings,
        .prepare_pipeline = pipeline.prepare(),
        .show_windows =
            [this](session::SessionMode mode) { app::show_session_windows(app::window_pieces(state), mode); },
    });
  }
  // Dropping the controller in the destructor body ends its life before pipeline and the base
  // members it was given are destroyed.
  ~WindowsWithSession() override { state.session.reset(); }

  std::string session_status() { return std::string(session::to_text(state.session->snapshot().session.status)); }

  test::PipelineScript pipeline;
};

TEST_F(WindowsWithSession, ALiveStartShowsTheCopilotAndStepsTheMainWindowAsideSilently) {
  ASSERT_TRUE(state.session->start(session::SessionMode::Live));
  EXPECT_TRUE(copilot().visible);
  EXPECT_TRUE(copilot().focused);
  EXPECT_FALSE(main().visible);
  EXPECT_TRUE(events_named("main-visibility-changed").empty());

  // Hidden and brought back: with the interview running the copilot comes back, not the main window.
  ASSERT_TRUE(call("toggle_copilot"));
  EXPECT_FALSE(copilot().visible);
  ASSERT_TRUE(call("toggle_copilot"));
  EXPECT_TRUE(copilot().visible);
  EXPECT_FALSE(main().visible);
}

TEST_F(WindowsWithSession, APracticeStartLeavesTheMainWindowAndShowCopilotResendsTheSession) {
  ASSERT_TRUE(state.session->start(session::SessionMode::Practice));
  EXPECT_TRUE(copilot().visible);
  EXPECT_TRUE(main().visible);

  // show_copilot sends exactly one extra session-changed, carrying the current session.
  auto before = events_named("session-changed").size();
  ASSERT_TRUE(call("show_copilot"));
  auto announced = events_named("session-changed");
  ASSERT_EQ(announced.size(), before + 1);
  // The same session as now; its active time has moved on by the time it is read here.
  auto resent = announced.back().second;
  auto now = Json(session::to_json(state.session->snapshot()));
  resent.erase("activeMs");
  now.erase("activeMs");
  EXPECT_EQ(resent, now);
}

TEST_F(WindowsWithSession, ClosingACopilotKeepsQueuedSpeechAndClosingTheMainWindowLeavesTheEndToTheExit) {
  ASSERT_TRUE(state.session->start(session::SessionMode::Live));
  ASSERT_TRUE(call("close_copilot"));
  // Closing the copilot ends a live session at once, and the pipeline is told to keep queued
  // speech.
  EXPECT_EQ(session_status(), "ended");
  EXPECT_EQ(pipeline.calls.back(), "shutdown keep");
  EXPECT_FALSE(copilot().visible);
  EXPECT_TRUE(main().visible);

  ASSERT_TRUE(state.session->start(session::SessionMode::Live));
  app::on_close_requested(app::window_pieces(state), "copilot");
  EXPECT_EQ(pipeline.calls.back(), "shutdown keep");
  EXPECT_EQ(session_status(), "ended");

  ASSERT_TRUE(state.session->start(session::SessionMode::Live));
  app::on_close_requested(app::window_pieces(state), "main");
  // Both windows leave the screen at once; the window thread does not wait for the session.
  EXPECT_FALSE(main().visible);
  EXPECT_FALSE(copilot().visible);
  EXPECT_EQ(windows.exit_code, 0);
  EXPECT_EQ(session_status(), "active");
  // The exit ends it, dropping queued speech (after abandoning the calls in flight).
  EXPECT_TRUE(session::end_session_on_exit(*state.session));
  EXPECT_EQ(pipeline.calls.back(), "shutdown discard");
  EXPECT_EQ(session_status(), "ended");
}

TEST_F(WindowsWithSession, TheSessionShortcutsPauseResumeAndEndTheSession) {
  app::AppShortcutTarget target(app::window_pieces(state), pool, pool);
  // With no session, toggle_pause fails with a SessionState error.
  auto refused = target.toggle_pause();  // nothing to pause: the handler shows "No session is running"
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), Error::Kind::SessionState);
  EXPECT_FALSE(target.live_session_running());

  ASSERT_TRUE(state.session->start(session::SessionMode::Live));
  EXPECT_TRUE(target.live_session_running());
  ASSERT_TRUE(target.toggle_pause());
  EXPECT_EQ(session_status(), "paused");
  // A paused live session still counts as running for the target.
  EXPECT_TRUE(target.live_session_running());
  ASSERT_TRUE(target.toggle_pause());
  EXPECT_EQ(session_status(), "active");
  ASSERT_TRUE(target.end_session());
  EXPECT_EQ(pipeline.calls.back(), "shutdown keep");
  // A second end fails with the session-state message naming the ended status.
  EXPECT_EQ(target.end_session().error().message(), "Cannot end while the session is ended");
}

TEST_F(WindowsWithSession, AnswerNowInAPausedLiveSessionShowsTheCopilotAndAsks) {
  // Sets up the answer services in state so the Answer Now shortcut has something to call.
  app::make_answer_services(state);
  app::AppShortcutTarget target(app::window_pieces(state), pool, pool);
  ASSERT_TRUE(state.session->start(session::SessionMode::Live));
  ASSERT_TRUE(state.session->pause());
  copilot().visible = false;

  shortcuts::on_shortcut(target, *platform::parse_key_combination("Ctrl+Shift+Enter"), "pressed");
  std::vector<Json> notices;
  // Polls for up to about two seconds, collecting every app-notice once the first one has arrived.
  for (int i = 0; i < 200 && notices.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (auto& e : events_named("app-notice")) notices.push_back(e.second);
  }
  // The request ran: nothing was said yet, so there is no question to answer.
  EXPECT_EQ(notices, std::vector<Json>{"No new question yet. Wait for the interviewer, or type a question."});
  EXPECT_TRUE(copilot().visible);
}

}  // namespace
