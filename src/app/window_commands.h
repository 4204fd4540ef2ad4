#pragma once
// The window operations of both hosts: show, hide, toggle and close the main and copilot windows,
// the copilot preferences, the screen shield and the window-close events. Everything here runs on
// the main thread (the thread of AppState::main_thread) unless it says otherwise.
#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "commands/dispatcher.h"
#include "core/error.h"
#include "core/executors.h"
#include "session/live_session.h"
#include "shortcuts/on_shortcut.h"

namespace orvane::app {

Status show_main(AppState& state);
Status hide_main(AppState& state);
// True when the main window was shown.
Result<bool> toggle_main(AppState& state);
Status show_copilot(AppState& state);
Status toggle_copilot(AppState& state);
// After a session start, from the starting thread with no lock held: shows the copilot and, for a
// live interview, hides the main window. Waits for the main thread; errors are ignored.
void show_session_windows(AppState& state, session::SessionMode mode);
// Ends the live session at once (queued speech dropped) and asks the window loop to exit with code 0.
void close_main(AppState& state);
// The new switch.
bool toggle_screen_shield(AppState& state);
void apply_copilot_preferences(AppState& state);

// Start-up: shield on for "main" then "copilot". Returns the notice to announce for a partial or
// unavailable outcome, "Screen Shield: {detail}".
std::optional<std::string> apply_startup_shield(AppState& state);

// A close request from the window manager. The host never closes the window itself: main ends the
// process, copilot is only hidden.
void on_close_requested(AppState& state, std::string_view label);

void register_window_commands(commands::Dispatcher& dispatcher);

// The shortcut handler's view of the application: window and settings actions on the main thread,
// session and answer actions on the worker pool (joined before AppState goes away).
class AppShortcutTarget final : public shortcuts::ShortcutTarget {
 public:
  AppShortcutTarget(AppState& state, WorkerPool& pool) : state_(state), pool_(pool) {}
  settings::Settings settings() const override;
  void on_main_thread(std::function<void()> task) override;
  void in_background(std::function<void()> task) override;
  void notice(const std::string& text) override;
  Status toggle_copilot() override;
  Status toggle_main() override;
  Status show_copilot() override;
  std::expected<settings::Settings, std::string> save_settings(settings::Settings changed) override;
  bool live_session_running() override;
  Status toggle_pause() override;
  Status end_session() override;
  Status answer_now() override;
  Status analyze_screen() override;

 private:
  AppState& state_;
  WorkerPool& pool_;
};

}  // namespace orvane::app
