#include "windows/window_commands.h"

#include <fmt/format.h>

#include <chrono>
#include <future>
#include <thread>

#include "windows/screen_shield.h"
#include "commands/events.h"
#include "commands/reply.h"
#include "core/app_identity.h"
#include "copilot/live_answers.h"
#include "core/logging.h"
#include "platform/system_info.h"
#include "platform/window_shell.h"
#include "screen/screen_answers.h"
#include "windows/copilot_preferences.h"
#include "session/session_controller.h"

namespace orvane::app {
namespace {

using commands::Reply;
using platform::kCopilotWindow;
using platform::kMainWindow;

Result<platform::WindowShell*> find(const WindowPieces& pieces, std::string_view label) {
  if (!pieces.windows || !pieces.windows->exists(label)) return fail(Error::window_not_found(std::string(label)));
  return pieces.windows;
}

ShieldResult apply_shield(const WindowPieces& pieces, std::string_view label, bool on) {
  bool keep_above = label == kCopilotWindow && pieces.settings.snapshot().copilot.alwaysOnTop;
  return pieces.shield->apply(*pieces.windows, label, on, keep_above);
}

bool live_session_running(const WindowPieces& pieces) {
  return pieces.session && pieces.session->live_session_running();
}

// A copilot window that closes ends the session, keeping queued speech; with none running the
// refusal is simply dropped. Runs on the session executor when there is one, so the caller (the
// window thread) does not wait for the drain.
void end_live_session_keeping_speech_later(const WindowPieces& pieces) {
  if (!pieces.session) return;
  auto end = [session = pieces.session] { (void)session->end(false); };
  if (pieces.session_work)
    pieces.session_work->submit(std::move(end));
  else
    end();
}

// Pausing and ending from a shortcut; without a controller nothing can run, so both are refused as
// for an idle session.
Status toggle_pause(const WindowPieces& pieces) {
  if (!pieces.session) return fail(Error::session_state("pause", "idle"));
  auto toggled = pieces.session->toggle_pause();
  if (!toggled) return fail(toggled.error());
  return {};
}

Status end_live_session_keeping_speech(const WindowPieces& pieces) {
  if (!pieces.session) return fail(Error::session_state("end", "idle"));
  auto ended = pieces.session->end(false);
  if (!ended) return fail(ended.error());
  return {};
}

// The answer shortcuts; without the answer services (tests of the window commands) there is no
// answer to ask for.
Status live_answer_latest(const WindowPieces& pieces) {
  if (!pieces.live_answers) return fail(std::string(shortcuts::kAnswerNowWithoutSession));
  auto answered = pieces.live_answers->answer(std::nullopt, std::nullopt);
  if (!answered) return fail(answered.error());
  return {};
}

Status live_screen_answer(const WindowPieces& pieces) {
  if (!pieces.screen_answers) return fail(std::string(shortcuts::kAnalyzeScreenWithoutSession));
  auto answered = pieces.screen_answers->answer();
  if (!answered) return fail(answered.error());
  return {};
}

// Runs a window operation on the main thread and waits for it; for "pool" commands only.
template <class F>
auto on_main_and_wait(const WindowPieces& pieces, F fn) -> decltype(fn()) {
  if (!pieces.main_thread || pieces.main_thread->is_current()) return fn();
  std::promise<decltype(fn())> done;
  auto result = done.get_future();
  pieces.main_thread->post([&] {
    if constexpr (std::is_void_v<decltype(fn())>) {
      fn();
      done.set_value();
    } else {
      done.set_value(fn());
    }
  });
  return result.get();
}

Status hide_copilot_and_keep_main(const WindowPieces& pieces) {
  auto windows = find(pieces, kCopilotWindow);
  if (!windows) return fail(windows.error());
  if (auto hidden = (*windows)->hide(kCopilotWindow); !hidden) return hidden;
  auto main_visible = pieces.windows->is_visible(kMainWindow);
  if (!main_visible || !*main_visible) return show_main(pieces);
  return {};
}

Reply system_info() {
  auto info = platform::read_system_info();
  if (!info) return std::unexpected(fmt::format("Could not read system information: {}", info.error().message()));
  return Json{{"appVersion", kVersion},
              {"os", info->os},
              {"cpuBrand", info->cpu_brand},
              {"logicalCores", info->logical_cores},
              {"totalMemoryMb", info->total_memory_mb},
              {"availableMemoryMb", info->available_memory_mb}};
}

}  // namespace

Status show_main(const WindowPieces& pieces) {
  auto windows = find(pieces, kMainWindow);
  if (!windows) return fail(windows.error());
  auto& w = **windows;
  apply_shield(pieces, kMainWindow, pieces.shield->enabled());
  if (auto r = w.unminimize(kMainWindow); !r) return r;
  if (auto r = w.show(kMainWindow); !r) return r;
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

  bool any_visible = false;
  for (auto label : {kCopilotWindow, kMainWindow}) {
    auto visible = w.is_visible(label);
    any_visible = any_visible || (visible && *visible);
  }
  if (any_visible) {
    // Nothing of the application stays on screen or in the taskbar.
    for (auto label : {kCopilotWindow, kMainWindow}) {
      if (auto r = w.set_skip_taskbar(label, true); !r) return r;
      if (auto r = w.hide(label); !r) return r;
    }
    return {};
  }
  if (live_session_running(pieces)) {
    if (auto r = w.set_skip_taskbar(kCopilotWindow, false); !r) return r;
    if (auto r = w.show(kCopilotWindow); !r) return r;
    return show_copilot(pieces);
  }
  if (auto r = w.set_skip_taskbar(kMainWindow, false); !r) return r;
  if (auto r = w.show(kMainWindow); !r) return r;
  return show_main(pieces);
}

void show_session_windows(const WindowPieces& pieces, session::SessionMode mode) {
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
  pieces.windows->request_exit(0);
}

bool toggle_screen_shield(const WindowPieces& pieces) {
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
  if (!pieces.windows) return;
  (void)windows::apply_copilot_preferences(*pieces.windows, pieces.settings.snapshot().copilot);
}

Result<std::string> capture_without_copilot(const WindowPieces& pieces,
                                            const std::function<Result<std::string>()>& capture) {
  bool hidden = on_main_and_wait(pieces, [&] {
    auto last = pieces.shield ? pieces.shield->last() : std::nullopt;
    if (last && last->status == ShieldStatus::Protected) return false;
    if (!pieces.windows || !pieces.windows->exists(kCopilotWindow)) return false;
    auto visible = pieces.windows->is_visible(kCopilotWindow);
    // A visibility that can't be read is left alone, as is a window that won't hide.
    return visible && *visible && pieces.windows->hide(kCopilotWindow).has_value();
  });
  if (!hidden) return capture();
  struct ShowAgain {
    const WindowPieces& pieces;
    ~ShowAgain() {
      on_main_and_wait(pieces, [this] { (void)pieces.windows->show(kCopilotWindow); });
    }
  } show_again{pieces};
  // Give the window system a moment to take the window off the screen.
  std::this_thread::sleep_for(std::chrono::milliseconds(18));
  return capture();
}

std::optional<std::string> apply_startup_shield(const WindowPieces& pieces) {
  pieces.shield->clear();
  for (auto label : {kMainWindow, kCopilotWindow}) {
    if (!pieces.windows || !pieces.windows->exists(label)) continue;
    apply_shield(pieces, label, true);
  }
  auto last = pieces.shield->last();
  if (!last || (last->status != ShieldStatus::Partial && last->status != ShieldStatus::Unavailable))
    return std::nullopt;
  return "Screen Shield: " + last->detail;
}

void on_close_requested(const WindowPieces& pieces, std::string_view label) {
  if (label == kMainWindow) {
    close_main(pieces);
    return;
  }
  if (auto r = hide_copilot_and_keep_main(pieces); !r)
    log::warn(log::kApp, fmt::format("Could not close the copilot window: {}", r.error().message()));
  end_live_session_keeping_speech_later(pieces);
}

void register_window_commands(commands::Dispatcher& dispatcher, WindowPieces pieces) {
  using commands::Call;
  using commands::RunsOn;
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
      if (!windows) return std::unexpected(windows.error().message());
      return body(**windows);
    });
  };
  on_main_window("minimize_main", [](platform::WindowShell& w) { return commands::to_reply(w.minimize(kMainWindow)); });
  on_main_window("toggle_maximize_main", [](platform::WindowShell& w) -> Reply {
    auto maximized = w.is_maximized(kMainWindow);
    // A state that can't be read counts as not maximised.
    bool restore = maximized && *maximized;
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
                    auto hidden = on_main_and_wait(pieces, [&] { return hide_copilot_and_keep_main(pieces); });
                    if (pieces.session) (void)pieces.session->end(false);
                    return commands::to_reply(hidden);
                  }});
  main_command("toggle_screen_shield", [](const WindowPieces& s) -> Reply { return Json(toggle_screen_shield(s)); });
  main_command("get_screen_shield", [](const WindowPieces& s) -> Reply { return Json(s.shield->enabled()); });
  main_command("get_screen_shield_status", [](const WindowPieces& s) -> Reply {
    auto last = s.shield->last();
    return last ? to_json(*last) : Json(nullptr);
  });
  main_command("get_system_info", [](const WindowPieces&) { return system_info(); });
  // Operations on the window whose page calls them (the copilot hides or moves itself).
  auto on_calling_window = [&dispatcher, pieces](const char* name,
                                                 Status (*body)(platform::WindowShell&, std::string_view)) {
    dispatcher.add({name, {}, RunsOn::Main, [body, pieces](const Call& call) -> Reply {
                      auto windows = find(pieces, call.window);
                      if (!windows) return std::unexpected(windows.error().message());
                      return commands::to_reply(body(**windows, call.window));
                    }});
  };
  on_calling_window("hide_window", [](platform::WindowShell& w, std::string_view label) { return w.hide(label); });
  on_calling_window("start_window_drag",
                    [](platform::WindowShell& w, std::string_view label) { return w.start_drag(label); });
}

settings::Settings AppShortcutTarget::settings() const { return pieces_.settings.snapshot(); }

void AppShortcutTarget::on_main_thread(std::function<void()> task) { pieces_.main_thread->post(std::move(task)); }

void AppShortcutTarget::in_background(std::function<void()> task) { pool_.submit(std::move(task)); }

void AppShortcutTarget::in_session_order(std::function<void()> task) { session_work_.submit(std::move(task)); }

void AppShortcutTarget::notice(const std::string& text) { commands::emit_app_notice(pieces_.events, text); }

Status AppShortcutTarget::toggle_copilot() { return app::toggle_copilot(pieces_); }

Status AppShortcutTarget::toggle_main() {
  auto shown = app::toggle_main(pieces_);
  if (!shown) return fail(shown.error());
  return {};
}

Status AppShortcutTarget::show_copilot() { return app::show_copilot(pieces_); }

Result<settings::Settings> AppShortcutTarget::save_settings(settings::Settings changed) {
  auto saved = pieces_.settings.save(std::move(changed));
  if (!saved) return saved;
  apply_copilot_preferences(pieces_);
  pieces_.events.emit("settings-changed", settings::to_json(*saved));
  return saved;
}

bool AppShortcutTarget::live_session_running() { return app::live_session_running(pieces_); }
Status AppShortcutTarget::toggle_pause() { return app::toggle_pause(pieces_); }
Status AppShortcutTarget::end_session() { return end_live_session_keeping_speech(pieces_); }
Status AppShortcutTarget::answer_now() { return live_answer_latest(pieces_); }
Status AppShortcutTarget::analyze_screen() { return live_screen_answer(pieces_); }

}  // namespace orvane::app
