/*
 * Implements the window operations for the main and copilot windows that both the command table
 * and the keyboard shortcuts use. Each operation first looks the window up through find, then
 * applies the screen shield, changes visibility and emits visibility or notice events. find fails
 * with a window-not-found error when the shell is missing or does not know the label.
 * register_window_commands wraps these operations as dispatcher commands that run on the main
 * thread. The exception is close_copilot, which runs on the pool and hands its window work to the
 * main thread through on_main_and_wait. AppShortcutTarget forwards shortcut actions to the same
 * functions.
 */
#include "app/window_commands.h"

#include <fmt/format.h>

#include <future>

#include "app/screen_shield.h"
#include "commands/events.h"
#include "core/app_identity.h"
#include "core/logging.h"
#include "platform/system_info.h"
#include "platform/window_shell.h"
#include "session/session_controller.h"

namespace orvane::app {
namespace {

using commands::Reply;
using platform::kCopilotWindow;
using platform::kMainWindow;

// On success it returns the shell itself, so callers use one pointer for every label once the
// lookup has passed.
Result<platform::WindowShell*> find(AppState& state, std::string_view label) {
  if (!state.windows || !state.windows->exists(label)) return fail(Error::window_not_found(std::string(label)));
  return state.windows;
}

ShieldResult apply_shield(AppState& state, std::string_view label, bool on) {
  // Keep-above is requested only for the copilot window, and only when its always-on-top
  // preference is set; the main window is shielded without it.
  bool keep_above = label == kCopilotWindow && state.settings.snapshot().copilot.alwaysOnTop;
  return state.shield->apply(*state.windows, label, on, keep_above);
}

bool live_session_running(AppState& state) { return state.session && state.session->live_session_running(); }

// A window that closes ends the session; with none running the refusal is simply dropped.
void end_live_session(AppState& state, bool discard) {
  if (state.session) (void)state.session->end(discard);
}

// Pausing and ending from a shortcut; without a controller nothing can run, so both are refused as
// for an idle session.
Status toggle_pause(AppState& state) {
  if (!state.session) return fail(Error::session_state("pause", "idle"));
  auto toggled = state.session->toggle_pause();
  if (!toggled) return fail(toggled.error());
  return {};
}

Status end_live_session_keeping_speech(AppState& state) {
  if (!state.session) return fail(Error::session_state("end", "idle"));
  auto ended = state.session->end(false);
  if (!ended) return fail(ended.error());
  return {};
}

// FIXME: the live answer and screen question services plug in here; until then there is no answer
// to ask for.
Status live_answer_latest(AppState&) { return fail(std::string(shortcuts::kAnswerNowWithoutSession)); }
Status live_screen_answer(AppState&) { return fail(std::string(shortcuts::kAnalyzeScreenWithoutSession)); }

// Runs a window operation on the main thread and waits for it; for "pool" commands only.
template <class F>
auto on_main_and_wait(AppState& state, F fn) -> decltype(fn()) {
  // Without a main-thread executor, or when already on the main thread, fn runs inline. Posting
  // from the main thread and waiting there would wait for a task that can only run after the wait
  // returns.
  if (!state.main_thread || state.main_thread->is_current()) return fn();
  std::promise<decltype(fn())> done;
  auto result = done.get_future();
  // The posted task refers to fn and the promise by reference. They stay valid because
  // result.get() below does not return until the task has set the value.
  state.main_thread->post([&] {
    // A void operation has nothing to pass on, so the promise is fulfilled without a value after
    // fn returns.
    if constexpr (std::is_void_v<decltype(fn())>) {
      fn();
      done.set_value();
    } else {
      done.set_value(fn());
    }
  });
  return result.get();
}

Reply to_reply(const Status& status) {
  // A failure replies with the error's message; a success with no value replies with JSON null.
  if (!status) return std::unexpected(status.error().message());
  return Json(nullptr);
}

Reply to_reply(const Result<bool>& value) {
  // The boolean itself is the reply, for example true from toggle_main when it showed the window.
  if (!value) return std::unexpected(value.error().message());
  return Json(*value);
}

Status hide_copilot_and_keep_main(AppState& state) {
  auto windows = find(state, kCopilotWindow);
  if (!windows) return fail(windows.error());
  // A failed hide returns its error here and leaves main as it was.
  if (auto hidden = (*windows)->hide(kCopilotWindow); !hidden) return hidden;
  auto main_visible = state.windows->is_visible(kMainWindow);
  // Main is shown when it is hidden or its visibility can't be read, so closing the copilot brings
  // main back instead of leaving nothing on screen.
  if (!main_visible || !*main_visible) return show_main(state);
  return {};
}

Reply system_info() {
  auto info = platform::read_system_info();
  // A failed read is wrapped with a leading explanation; a successful reply pairs the application
  // version with the OS, CPU and memory figures.
  if (!info) return std::unexpected(fmt::format("Could not read system information: {}", info.error().message()));
  return Json{{"appVersion", kVersion},
              {"os", info->os},
              {"cpuBrand", info->cpu_brand},
              {"logicalCores", info->logical_cores},
              {"totalMemoryMb", info->total_memory_mb},
              {"availableMemoryMb", info->available_memory_mb}};
}

}  // namespace

Status show_main(AppState& state) {
  auto windows = find(state, kMainWindow);
  if (!windows) return fail(windows.error());
  auto& w = **windows;
  // The shield is reapplied with its current switch before showing, so the window appears already
  // in the shield's state.
  apply_shield(state, kMainWindow, state.shield->enabled());
  // Unminimising first lets show bring back a window the user minimised. Each step stops the
  // sequence on error, and the visibility event is sent only after show succeeded.
  if (auto r = w.unminimize(kMainWindow); !r) return r;
  if (auto r = w.show(kMainWindow); !r) return r;
  state.events.emit("main-visibility-changed", true);
  return w.focus(kMainWindow);
}

Status hide_main(AppState& state) {
  auto windows = find(state, kMainWindow);
  if (!windows) return fail(windows.error());
  if (auto r = (*windows)->hide(kMainWindow); !r) return r;
  state.events.emit("main-visibility-changed", false);
  return {};
}

Result<bool> toggle_main(AppState& state) {
  auto windows = find(state, kMainWindow);
  if (!windows) return fail(windows.error());
  // Both states are read before deciding. For example, visible and minimised leads to a show, not
  // a hide.
  auto visible = (*windows)->is_visible(kMainWindow);
  auto minimized = (*windows)->is_minimized(kMainWindow);
  // A state that can't be read counts as hidden: showing is the safe way out.
  if (visible && minimized && *visible && !*minimized) {
    // The return value tells which way the toggle went: false after hiding, true after showing.
    if (auto r = hide_main(state); !r) return fail(r.error());
    return false;
  }
  if (auto r = show_main(state); !r) return fail(r.error());
  return true;
}

Status show_copilot(AppState& state) {
  auto windows = find(state, kCopilotWindow);
  if (!windows) return fail(windows.error());
  apply_shield(state, kCopilotWindow, state.shield->enabled());
  // The copilot page shows the current state; a session operation holding the lock (a start shows
  // the copilot) publishes its own.
  if (state.session) state.session->try_announce();
  // The copilot is shown and then focused; an error from show returns before focus is tried.
  if (auto r = (*windows)->show(kCopilotWindow); !r) return r;
  return (*windows)->focus(kCopilotWindow);
}

Status toggle_copilot(AppState& state) {
  // Both windows must exist before anything changes; if either is missing, the toggle fails with
  // that window's not-found error.
  auto copilot = find(state, kCopilotWindow);
  if (!copilot) return fail(copilot.error());
  auto main = find(state, kMainWindow);
  if (!main) return fail(main.error());
  auto& w = *state.windows;

  // any_visible is true when either window is visible; a visibility that can't be read counts as
  // hidden.
  bool any_visible = false;
  for (auto label : {kCopilotWindow, kMainWindow}) {
    auto visible = w.is_visible(label);
    any_visible = any_visible || (visible && *visible);
  }
  if (any_visible) {
    // Nothing of the application stays on screen or in the taskbar.
    for (auto label : {kCopilotWindow, kMainWindow}) {
      // Each window is removed from the taskbar before it is hidden. The first failure stops the
      // loop, so the copilot may already be hidden when main fails.
      if (auto r = w.set_skip_taskbar(label, true); !r) return r;
      if (auto r = w.hide(label); !r) return r;
    }
    return {};
  }
  // With nothing visible, a running live session brings back the copilot and otherwise main; the
  // chosen window is put back in the taskbar first.
  if (live_session_running(state)) {
    if (auto r = w.set_skip_taskbar(kCopilotWindow, false); !r) return r;
    if (auto r = w.show(kCopilotWindow); !r) return r;
    // show_copilot shows it again and also applies the shield, announces the session state and
    // focuses it.
    return show_copilot(state);
  }
  if (auto r = w.set_skip_taskbar(kMainWindow, false); !r) return r;
  if (auto r = w.show(kMainWindow); !r) return r;
  return show_main(state);
}

void show_session_windows(AppState& state, session::SessionMode mode) {
  // Both steps run in one posted task, so the copilot is shown before main is hidden and no other
  // main-thread work falls between them.
  on_main_and_wait(state, [&] {
    (void)show_copilot(state);
    // The interview runs in the call: the main window steps aside, without telling the pages.
    if (mode == session::SessionMode::Live && state.windows) (void)state.windows->hide(kMainWindow);
  });
}

void close_main(AppState& state) {
  // Passing true drops the queued speech. The exit request follows whether or not a session was
  // ended, but only when a window shell exists.
  end_live_session(state, true);
  if (state.windows) state.windows->request_exit(0);
}

bool toggle_screen_shield(AppState& state) {
  // The new value is the inverse of the current switch. The last outcome is cleared first, so the
  // notice below reflects only the windows shielded in this toggle.
  bool on = !state.shield->enabled();
  state.shield->clear();
  state.shield->set_enabled(on);  // flips even when there is no window to apply it to
  // A window is skipped, not failed, when the shell is missing or doesn't know its label.
  for (auto label : {kCopilotWindow, kMainWindow}) {
    if (!state.windows || !state.windows->exists(label)) continue;
    apply_shield(state, label, on);
  }
  // The notice is the status label, a colon and a space, then the outcome's detail.
  if (auto last = state.shield->last())
    commands::emit_app_notice(state.events, fmt::format("{}: {}", status_label(last->status), last->detail));
  return on;
}

void apply_copilot_preferences(AppState& state) {
  // Without a window shell the preferences are skipped; the shell's result is discarded.
  if (!state.windows) return;
  (void)state.windows->apply_copilot_preferences(state.settings.snapshot().copilot);
}

std::optional<std::string> apply_startup_shield(AppState& state) {
  state.shield->clear();
  // Main is shielded before copilot; a label the shell doesn't have is skipped.
  for (auto label : {kMainWindow, kCopilotWindow}) {
    if (!state.windows || !state.windows->exists(label)) continue;
    apply_shield(state, label, true);
  }
  auto last = state.shield->last();
  // Only a Partial or Unavailable outcome produces a notice; for example, Partial with detail "x"
  // gives "Screen Shield: x". Any other status, or none, gives nothing.
  if (!last || (last->status != ShieldStatus::Partial && last->status != ShieldStatus::Unavailable))
    return std::nullopt;
  return "Screen Shield: " + last->detail;
}

void on_close_requested(AppState& state, std::string_view label) {
  // Closing main exits the application. Any other label is handled as the copilot: the session
  // ends keeping its queued speech, and the copilot is hidden, with main brought back if needed.
  if (label == kMainWindow) {
    close_main(state);
    return;
  }
  end_live_session(state, false);
  // The close request has no caller to answer, so a failure can only be logged.
  if (auto r = hide_copilot_and_keep_main(state); !r)
    log::warn(log::kApp, fmt::format("Could not close the copilot window: {}", r.error().message()));
}

void register_window_commands(commands::Dispatcher& dispatcher) {
  using commands::Call;
  using commands::RunsOn;
  // main_command registers a command that runs on the main thread and passes only the call's state
  // to the body; it holds the dispatcher by reference and is used only inside this function.
  auto main_command = [&dispatcher](const char* name, std::function<Reply(AppState&)> body) {
    dispatcher.add({name, {}, RunsOn::Main, [body](const Call& call) { return body(call.state); }});
  };

  main_command("show_main", [](AppState& s) { return to_reply(show_main(s)); });
  main_command("hide_main", [](AppState& s) { return to_reply(hide_main(s)); });
  main_command("toggle_main", [](AppState& s) { return to_reply(toggle_main(s)); });
  main_command("close_main", [](AppState& s) -> Reply {
    close_main(s);
    return Json(nullptr);
  });
  // Commands that only touch the main window.
  auto on_main_window = [&main_command](const char* name, std::function<Reply(platform::WindowShell&)> body) {
    main_command(name, [body](AppState& s) -> Reply {
      auto windows = find(s, kMainWindow);
      if (!windows) return std::unexpected(windows.error().message());
      return body(**windows);
    });
  };
  on_main_window("minimize_main", [](platform::WindowShell& w) { return to_reply(w.minimize(kMainWindow)); });
  on_main_window("toggle_maximize_main", [](platform::WindowShell& w) -> Reply {
    // The reply is the new maximised state: true after maximising, false after restoring.
    auto maximized = w.is_maximized(kMainWindow);
    // A state that can't be read counts as not maximised.
    bool restore = maximized && *maximized;
    auto done = restore ? w.unmaximize(kMainWindow) : w.maximize(kMainWindow);
    if (!done) return std::unexpected(done.error().message());
    return Json(!restore);
  });
  on_main_window("is_main_maximized", [](platform::WindowShell& w) { return to_reply(w.is_maximized(kMainWindow)); });
  on_main_window("is_main_visible", [](platform::WindowShell& w) { return to_reply(w.is_visible(kMainWindow)); });
  main_command("show_copilot", [](AppState& s) { return to_reply(show_copilot(s)); });
  main_command("toggle_copilot", [](AppState& s) { return to_reply(toggle_copilot(s)); });
  // close_copilot runs on the pool. The session is ended on the pool thread, and only the hide,
  // plus showing main if needed, is sent to the main thread and waited for.
  dispatcher.add({"close_copilot", {}, RunsOn::Pool, [](const Call& call) -> Reply {
                    end_live_session(call.state, false);
                    return to_reply(on_main_and_wait(call.state, [&] { return hide_copilot_and_keep_main(call.state); }));
                  }});
  main_command("toggle_screen_shield", [](AppState& s) -> Reply { return Json(toggle_screen_shield(s)); });
  main_command("get_screen_shield", [](AppState& s) -> Reply { return Json(s.shield->enabled()); });
  // Replies null until the shield has recorded an outcome.
  main_command("get_screen_shield_status", [](AppState& s) -> Reply {
    auto last = s.shield->last();
    return last ? to_json(*last) : Json(nullptr);
  });
  main_command("get_system_info", [](AppState&) { return system_info(); });
}

// The returned settings are a snapshot value, not a view into the store.
settings::Settings AppShortcutTarget::settings() const { return state_.settings.snapshot(); }

// Shortcut tasks are posted to the main thread or submitted to the worker pool; neither call waits
// for the task.
void AppShortcutTarget::on_main_thread(std::function<void()> task) { state_.main_thread->post(std::move(task)); }

void AppShortcutTarget::in_background(std::function<void()> task) { pool_.submit(std::move(task)); }

void AppShortcutTarget::notice(const std::string& text) { commands::emit_app_notice(state_.events, text); }

Status AppShortcutTarget::toggle_copilot() { return app::toggle_copilot(state_); }

// The shortcut only needs success or failure, so which way the toggle went is dropped.
Status AppShortcutTarget::toggle_main() {
  auto shown = app::toggle_main(state_);
  if (!shown) return fail(shown.error());
  return {};
}

Status AppShortcutTarget::show_copilot() { return app::show_copilot(state_); }

// A failed save returns its error and nothing else changes. After a successful save, the windows
// take the new copilot preferences and pages receive the saved settings in a settings-changed
// event.
std::expected<settings::Settings, std::string> AppShortcutTarget::save_settings(settings::Settings changed) {
  auto saved = state_.settings.save(std::move(changed));
  if (!saved) return saved;
  apply_copilot_preferences(state_);
  state_.events.emit("settings-changed", settings::to_json(*saved));
  return saved;
}

bool AppShortcutTarget::live_session_running() { return app::live_session_running(state_); }
Status AppShortcutTarget::toggle_pause() { return app::toggle_pause(state_); }
// The shortcut's end keeps the queued speech, unlike closing main, which drops it.
Status AppShortcutTarget::end_session() { return end_live_session_keeping_speech(state_); }
Status AppShortcutTarget::answer_now() { return live_answer_latest(state_); }
Status AppShortcutTarget::analyze_screen() { return live_screen_answer(state_); }

}  // namespace orvane::app
