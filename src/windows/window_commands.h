#pragma once
// The window operations of both hosts: show, hide, toggle and close the main and copilot windows,
// the copilot preferences, the screen shield and the window-close events. Everything here runs on
// the main thread (the thread of WindowPieces::main_thread) unless it says otherwise.
#include <optional>
#include <string>
#include <string_view>

#include "commands/dispatcher.h"
#include "core/error.h"
#include "core/executors.h"
#include "session/live_session.h"
#include "settings/settings_store.h"

namespace orvane::commands {
class EventEmitter;
}
namespace orvane::platform {
class WindowShell;
}
namespace orvane::session {
class SessionController;
}
namespace orvane::copilot {
class LiveAnswers;
}
namespace orvane::screen {
class ScreenAnswers;
}

// The window files keep the namespace of the app module they grew in.
namespace orvane::app {

class ScreenShield;

// What the window operations reach, as references into the app's state (app::window_pieces). The
// host creates its windows, and with them the shield, after the commands are registered: both
// pointers are read at each use.
struct WindowPieces {
  platform::WindowShell* const& windows;  // null until the host has created its windows
  ScreenShield* const& shield;            // set with the windows
  settings::SettingsStore& settings;
  commands::EventEmitter& events;
  MainThread* const& main_thread;                              // the thread that owns the windows
  WorkerPool* const& session_work;                             // session operations in order; null in tests without one
  const std::shared_ptr<session::SessionController>& session;  // null without a session controller
  const std::shared_ptr<copilot::LiveAnswers>& live_answers;   // null until set at start-up
  const std::shared_ptr<screen::ScreenAnswers>& screen_answers;
};

Status show_main(const WindowPieces& pieces);
Status hide_main(const WindowPieces& pieces);
// True when the main window was shown.
Result<bool> toggle_main(const WindowPieces& pieces);
Status show_copilot(const WindowPieces& pieces);
Status toggle_copilot(const WindowPieces& pieces);
// After a session start, from the starting thread with no lock held: shows the copilot and, for a
// live interview, hides the main window. Waits for the main thread; errors are ignored.
void show_session_windows(const WindowPieces& pieces, session::SessionMode mode);
// Hides both windows at once and asks the window loop to exit with code 0; the exit ends the live
// session (queued speech dropped) after abandoning the service calls in flight.
void close_main(const WindowPieces& pieces);
// The new switch.
bool toggle_screen_shield(const WindowPieces& pieces);
void apply_copilot_preferences(const WindowPieces& pieces);

// Start-up: shield on for "main" then "copilot". Returns the notice to announce for a partial or
// unavailable outcome, "Screen Shield: {detail}".
std::optional<std::string> apply_startup_shield(const WindowPieces& pieces);

// A close request from the window manager. The host never closes the window itself: main ends the
// process, copilot is hidden at once and the live session then ends on the session executor.
void on_close_requested(const WindowPieces& pieces, std::string_view label);

void register_window_commands(commands::Dispatcher& dispatcher, WindowPieces pieces);

// True when a "live" session is active or paused. Any thread; never waits.
bool live_session_running(const WindowPieces& pieces);

}  // namespace orvane::app
