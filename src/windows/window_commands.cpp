/*
 * Carries out show, hide, toggle and close on the main and copilot windows through the platform
 * shell reached from WindowPieces, and registers them as dispatcher commands. Each operation
 * resolves the shell with find first, so it fails with window_not_found instead of dereferencing a
 * null shell before the host has created its windows. Showing reapplies the screen shield with its
 * current switch, and for the copilot it also republishes session state. Visibility that can't be
 * read counts as hidden. Session endings caused by the copilot closing go to the session executor,
 * so the window thread doesn't wait for the drain.
 */
#include "windows/window_commands.h"

#include <fmt/format.h>

#include "commands/events.h"
#include "commands/reply.h"
#include "core/logging.h"
#include "platform/window_shell.h"
#include "session/session_controller.h"
#include "windows/copilot_preferences.h"
#include "windows/on_main_thread.h"
#include "windows/screen_shield.h"

namespace orvane::app {
namespace {

using commands::Reply;
using platform::kCopilotWindow;
using platform::kMainWindow;

// A null shell and an unknown label give the same error. On success the shell pointer itself comes
// back, to be used with the label just checked.
Result<platform::WindowShell*> find(const WindowPieces& pieces, std::string_view label) {
  if (!pieces.windows || !pieces.windows->exists(label)) return fail(Error::window_not_found(std::string(label)));
  return pieces.windows;
}

// keep_above is true only for the copilot, and only when its settings ask for always-on-top. Every
// caller here ignores the returned result. toggle_screen_shield and apply_startup_shield read
// shield->last() instead.
ShieldResult apply_shield(const WindowPieces& pieces, std::string_view label, bool on) {
  bool keep_above = label == kCopilotWindow && pieces.settings.snapshot().copilot.alwaysOnTop;
  return pieces.shield->apply(*pieces.windows, label, on, keep_above);
}

// A copilot window that closes ends the session, keeping queued speech; with none running the
// refusal is simply dropped. Runs on the session executor when there is one, so the caller (the
// window thread) does not wait for the drain.
void end_live_session_keeping_speech_later(const WindowPieces& pieces) {
  if (!pieces.session) return;
  // The shared_ptr is copied into the task, which keeps the controller alive until the task runs.
  // The refusal given when no session is running is discarded.
  auto end = [session = pieces.session] { (void)session->end(false); };
  if (pieces.session_work)
    pieces.session_work->submit(std::move(end));
  else
    end();
}

Status hide_copilot_and_keep_main(const WindowPieces& pieces) {
  auto windows = find(pieces, kCopilotWindow);
  if (!windows) return fail(windows.error());
  // A failed hide returns before the main window is looked at.
  if (auto hidden = (*windows)->hide(kCopilotWindow); !hidden) return hidden;
  auto main_visible = pieces.windows->is_visible(kMainWindow);
  // A visibility that can't be read counts as hidden, so the main window is shown rather than
  // leaving neither window on screen.
  if (!main_visible || !*main_visible) return show_main(pieces);
  return {};
}

}  // namespace

bool live_session_running(const WindowPieces& pieces) {
  return pieces.session && pieces.session->live_session_running();
}

Status show_main(const WindowPieces& pieces) {
  auto windows = find(pieces, kMainWindow);
  if (!windows) return fail(windows.error());
  auto& w = **windows;
  // The shield is applied before the window becomes visible. Its outcome is not checked here.
  apply_shield(pieces, kMainWindow, pieces.shield->enabled());
  // Each step stops the chain at its first failure, and then no visibility event is sent.
  // Unminimising first makes a minimised window come back restored.
  if (auto r = w.unminimize(kMainWindow); !r) return r;
  if (auto r = w.show(kMainWindow); !r) return r;
  // The event is sent before focus. A focus failure therefore still returns an error after the
  // pages have been told the window is shown.
  pieces.events.emit("main-visibility-changed", true);
  return w.focus(kMainWindow);
}

Status hide_main(const WindowPieces& pieces) {
  auto windows = find(pieces, kMainWindow);
  if (!windows) return fail(windows.error());
  if (auto r = (*windows)->hide(kMainWindow); !r) return r;
  pieces.events.emit("main-visibility-changed", false);
  return {};
}

Result<bool> toggle_main(const WindowPieces& pieces) {
  auto windows = find(pieces, kMainWindow);
  if (!windows) return fail(windows.error());
  // Only visible and not minimised counts as on screen. For example, visible=true with
  // minimized=true goes to show_main and returns true.
  auto visible = (*windows)->is_visible(kMainWindow);
  auto minimized = (*windows)->is_minimized(kMainWindow);
  // A state that can't be read counts as hidden: showing is the safe way out.
  if (visible && minimized && *visible && !*minimized) {
    if (auto r = hide_main(pieces); !r) return fail(r.error());
    return false;
  }
  if (auto r = show_main(pieces); !r) return fail(r.error());
  return true;
}

Status show_copilot(const WindowPieces& pieces) {
  auto windows = find(pieces, kCopilotWindow);
  if (!windows) return fail(windows.error());
  // The shield comes first, then the announce, then show, so the page appears shielded and with
  // current state.
  apply_shield(pieces, kCopilotWindow, pieces.shield->enabled());
  // The copilot page shows the current state, as last published.
  if (pieces.session) pieces.session->announce();
  if (auto r = (*windows)->show(kCopilotWindow); !r) return r;
  return (*windows)->focus(kCopilotWindow);
}

Status toggle_copilot(const WindowPieces& pieces) {
  auto copilot = find(pieces, kCopilotWindow);
  if (!copilot) return fail(copilot.error());
  auto main = find(pieces, kMainWindow);
  if (!main) return fail(main.error());
  auto& w = *pieces.windows;

  // Only a readable true counts. If either window is showing, for example main shown and copilot
  // hidden, the toggle hides both.
  bool any_visible = false;
  for (auto label : {kCopilotWindow, kMainWindow}) {
    auto visible = w.is_visible(label);
    any_visible = any_visible || (visible && *visible);
  }
  if (any_visible) {
    // Nothing of the application stays on screen or in the taskbar.
    for (auto label : {kCopilotWindow, kMainWindow}) {
      // Each window is taken off the taskbar before it is hidden. A failure on the copilot returns
      // before the main window is touched.
      if (auto r = w.set_skip_taskbar(label, true); !r) return r;
      if (auto r = w.hide(label); !r) return r;
    }
    return {};
  }
  // With nothing visible, a running live session brings back the copilot; otherwise the main
  // window comes back. Either way the window returns to the taskbar first.
  if (live_session_running(pieces)) {
    if (auto r = w.set_skip_taskbar(kCopilotWindow, false); !r) return r;
    // Shown here and again inside show_copilot. The second call adds the shield, the announce and
    // the focus.
    if (auto r = w.show(kCopilotWindow); !r) return r;
    return show_copilot(pieces);
  }
  if (auto r = w.set_skip_taskbar(kMainWindow, false); !r) return r;
  if (auto r = w.show(kMainWindow); !r) return r;
  return show_main(pieces);
}

void show_session_windows(const WindowPieces& pieces, session::SessionMode mode) {
  // on_main_and_wait blocks until the lambda has run on the main thread, so the by-reference
  // captures of pieces and mode are still alive when it runs.
  on_main_and_wait(pieces, [&] {
    (void)show_copilot(pieces);
    // The interview runs in the call: the main window steps aside, without telling the pages.
    if (mode == session::SessionMode::Live && pieces.windows) (void)pieces.windows->hide(kMainWindow);
  });
}

void close_main(const WindowPieces& pieces) {
  if (!pieces.windows) return;
  // Gone from the screen at once; the exit then abandons the service calls and ends the session.
  for (auto label : {kMainWindow, kCopilotWindow})
    if (pieces.windows->exists(label)) (void)pieces.windows->hide(label);
  // Only windows that exist are hidden. The exit request is sent even when neither window exists.
  pieces.windows->request_exit(0);
}

bool toggle_screen_shield(const WindowPieces& pieces) {
  // The new switch is the negation of the current one. It is stored before the loop, so it holds
  // even if no window gets shielded.
  bool on = !pieces.shield->enabled();
  pieces.shield->clear();
  pieces.shield->set_enabled(on);  // flips even when there is no window to apply it to
  for (auto label : {kCopilotWindow, kMainWindow}) {
    if (!pieces.windows || !pieces.windows->exists(label)) continue;
    apply_shield(pieces, label, on);
  }
  if (auto last = pieces.shield->last())
    commands::emit_app_notice(pieces.events, fmt::format("{}: {}", status_label(last->status), last->detail));
  return on;
}

void apply_copilot_preferences(const WindowPieces& pieces) {
  // The result of applying the preferences is discarded.
  if (!pieces.windows) return;
  (void)windows::apply_copilot_preferences(*pieces.windows, pieces.settings.snapshot().copilot);
}

std::optional<std::string> apply_startup_shield(const WindowPieces& pieces) {
  pieces.shield->clear();
  // Main is shielded first, then copilot. The notice is built from whatever last() holds after
  // both windows.
  for (auto label : {kMainWindow, kCopilotWindow}) {
    if (!pieces.windows || !pieces.windows->exists(label)) continue;
    apply_shield(pieces, label, true);
  }
  auto last = pieces.shield->last();
  // Only Partial and Unavailable produce a notice. Any other status, or no outcome at all, returns
  // nullopt.
  if (!last || (last->status != ShieldStatus::Partial && last->status != ShieldStatus::Unavailable))
    return std::nullopt;
  return "Screen Shield: " + last->detail;
}

void on_close_requested(const WindowPieces& pieces, std::string_view label) {
  // Any label other than main is handled as the copilot.
  if (label == kMainWindow) {
    close_main(pieces);
    return;
  }
  // A failed hide is only logged. The session is still ended afterwards.
  if (auto r = hide_copilot_and_keep_main(pieces); !r)
    log::warn(log::kApp, fmt::format("Could not close the copilot window: {}", r.error().message()));
  end_live_session_keeping_speech_later(pieces);
}

void register_window_commands(commands::Dispatcher& dispatcher, WindowPieces pieces) {
  using commands::Call;
  using commands::RunsOn;
  // Each handler gets its own copy of pieces. Because WindowPieces holds references, that copy
  // still reads the current windows, shield and session at each call. dispatcher is captured by
  // reference and used only while registering.
  auto main_command = [&dispatcher, pieces](const char* name, std::function<Reply(const WindowPieces&)> body) {
    dispatcher.add({name, {}, RunsOn::Main, [body, pieces](const Call&) { return body(pieces); }});
  };

  main_command("show_main", [](const WindowPieces& s) { return commands::to_reply(show_main(s)); });
  main_command("hide_main", [](const WindowPieces& s) { return commands::to_reply(hide_main(s)); });
  main_command("toggle_main", [](const WindowPieces& s) { return commands::to_reply(toggle_main(s)); });
  main_command("close_main", [](const WindowPieces& s) -> Reply {
    close_main(s);
    return Json(nullptr);
  });
  // Commands that only touch the main window.
  auto on_main_window = [&main_command](const char* name, std::function<Reply(platform::WindowShell&)> body) {
    main_command(name, [body](const WindowPieces& s) -> Reply {
      auto windows = find(s, kMainWindow);
      // The error reaches the page as its message text.
      if (!windows) return std::unexpected(windows.error().message());
      return body(**windows);
    });
  };
  on_main_window("minimize_main", [](platform::WindowShell& w) { return commands::to_reply(w.minimize(kMainWindow)); });
  on_main_window("toggle_maximize_main", [](platform::WindowShell& w) -> Reply {
    auto maximized = w.is_maximized(kMainWindow);
    // A state that can't be read counts as not maximised.
    bool restore = maximized && *maximized;
    // Example: a maximised window gives restore=true, so unmaximize runs and the reply is false,
    // the new maximised state.
    auto done = restore ? w.unmaximize(kMainWindow) : w.maximize(kMainWindow);
    if (!done) return std::unexpected(done.error().message());
    return Json(!restore);
  });
  on_main_window("is_main_maximized",
                 [](platform::WindowShell& w) { return commands::to_reply(w.is_maximized(kMainWindow)); });
  on_main_window("is_main_visible",
                 [](platform::WindowShell& w) { return commands::to_reply(w.is_visible(kMainWindow)); });
  main_command("show_copilot", [](const WindowPieces& s) { return commands::to_reply(show_copilot(s)); });
  main_command("toggle_copilot", [](const WindowPieces& s) { return commands::to_reply(toggle_copilot(s)); });
  // Hidden first, then the session ends (waiting for its backlog at most the drain limit).
  dispatcher.add({"close_copilot", {}, RunsOn::Session, [pieces](const Call&) -> Reply {
                    // This handler runs on the session executor, not Main. The hide happens on the
                    // main thread and is waited for, then end(false) runs here, so the drain never
                    // holds the window thread. The reply reflects only the hide.
                    auto hidden = on_main_and_wait(pieces, [&] { return hide_copilot_and_keep_main(pieces); });
                    if (pieces.session) (void)pieces.session->end(false);
                    return commands::to_reply(hidden);
                  }});
  main_command("toggle_screen_shield", [](const WindowPieces& s) -> Reply { return Json(toggle_screen_shield(s)); });
  main_command("get_screen_shield", [](const WindowPieces& s) -> Reply { return Json(s.shield->enabled()); });
  main_command("get_screen_shield_status", [](const WindowPieces& s) -> Reply {
    auto last = s.shield->last();
    // Null when the shield has recorded no outcome yet.
    return last ? to_json(*last) : Json(nullptr);
  });
  // Operations on the window whose page calls them (the copilot hides or moves itself).
  auto on_calling_window = [&dispatcher, pieces](const char* name,
                                                 Status (*body)(platform::WindowShell&, std::string_view)) {
    dispatcher.add({name, {}, RunsOn::Main, [body, pieces](const Call& call) -> Reply {
                      // call.window is the label of the window whose page sent the command, so
                      // these two commands act on the sender's own window.
                      auto windows = find(pieces, call.window);
                      if (!windows) return std::unexpected(windows.error().message());
                      return commands::to_reply(body(**windows, call.window));
                    }});
  };
  on_calling_window("hide_window", [](platform::WindowShell& w, std::string_view label) { return w.hide(label); });
  on_calling_window("start_window_drag",
                    [](platform::WindowShell& w, std::string_view label) { return w.start_drag(label); });
}

}  // namespace orvane::app
