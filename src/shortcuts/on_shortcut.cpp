/*
 * Turns a pressed key combination into one of eight actions and hands the work to the executor
 * that action needs, always through ShortcutTarget, so the hot-key thread returns at once.
 * match_action parses each configured combination on every press and takes the first match in
 * kMatchOrder. Window toggles and settings switches go to the main thread. Answers go to the main
 * thread and then background work, and pause or end go to the ordered session executor. Failures
 * become a log line, a notice or both.
 */
#include "shortcuts/on_shortcut.h"

#include <fmt/format.h>

#include <array>

#include "core/logging.h"

namespace orvane::shortcuts {
namespace {

// When two settings parse to the same combination, the earlier action here wins. For example, if
// toggleMain and endSession are set alike, toggleMain runs.
constexpr std::array kMatchOrder{Action::ToggleCopilot, Action::ToggleMain,       Action::AnswerNow,
                                 Action::AnalyzeScreen, Action::ToggleAutoAnswer, Action::ToggleClickThrough,
                                 Action::PauseResume,   Action::EndSession};

const std::string& combination_of(const settings::ShortcutSettings& s, Action action) {
  switch (action) {
    case Action::ToggleCopilot:
      return s.toggleCopilot;
    case Action::ToggleMain:
      return s.toggleMain;
    case Action::AnswerNow:
      return s.answerNow;
    case Action::AnalyzeScreen:
      return s.analyzeScreen;
    case Action::ToggleAutoAnswer:
      return s.toggleAutoAnswer;
    case Action::ToggleClickThrough:
      return s.toggleClickThrough;
    case Action::PauseResume:
      return s.pauseResume;
    case Action::EndSession:
      return s.endSession;
  }
  // Reached only for a value outside the enumeration.
  return s.toggleCopilot;
}

void log_ignored(const std::string& shortcut, const Error& error) {
  log::info(log::kShortcuts, fmt::format("Shortcut {} ignored: {}", shortcut, error.message()));
}

// Flips one copilot switch and saves it; the notice names the new state or the save error.
void toggle_copilot_switch(ShortcutTarget& target, bool settings::CopilotSettings::*flag, std::string_view label) {
  // Works on a copy from settings(). The pointer to member lets one function flip either switch,
  // and the notice reads, for example, "Auto-answer on".
  settings::Settings changed = target.settings();
  bool on = !(changed.copilot.*flag);
  changed.copilot.*flag = on;
  auto saved = target.save_settings(std::move(changed));
  target.notice(saved ? fmt::format("{} {}", label, on ? "on" : "off") : saved.error().message());
}

// Shows the copilot window, then asks for the answer in the background; a failure is the notice.
void answer_in_live_session(ShortcutTarget& target, Status (ShortcutTarget::*ask)(), std::string_view no_session) {
  // Checked here on the hot-key thread because live_session_running never waits, so the user is
  // told at once when no session exists.
  if (!target.live_session_running()) {
    target.notice(std::string(no_session));
    return;
  }
  // show_copilot may run only on the main thread, and its failure is ignored; the answer itself is
  // then pushed to background work. target is captured by reference and must outlive both tasks.
  target.on_main_thread([&target, ask] {
    (void)target.show_copilot();
    target.in_background([&target, ask] {
      if (auto asked = (target.*ask)(); !asked) target.notice(asked.error().message());
    });
  });
}

void change_session(ShortcutTarget& target, Status (ShortcutTarget::*change)(), const std::string& shortcut) {
  // shortcut is copied into the task because the caller's string is gone before the task runs.
  target.in_session_order([&target, change, shortcut] {
    auto changed = (target.*change)();
    if (changed) return;
    log_ignored(shortcut, changed.error());
    // A session-state refusal, such as pausing with no session, gets the fixed no-session
    // sentence; other errors show their own message.
    bool refused = changed.error().kind() == Error::Kind::SessionState;
    target.notice(refused ? std::string(kNoSessionRunning) : changed.error().message());
  });
}

}  // namespace

std::string_view action_key(Action action) {
  switch (action) {
    case Action::ToggleCopilot:
      return "toggleCopilot";
    case Action::ToggleMain:
      return "toggleMain";
    case Action::AnswerNow:
      return "answerNow";
    case Action::AnalyzeScreen:
      return "analyzeScreen";
    case Action::ToggleAutoAnswer:
      return "toggleAutoAnswer";
    case Action::ToggleClickThrough:
      return "toggleClickThrough";
    case Action::PauseResume:
      return "pauseResume";
    case Action::EndSession:
      return "endSession";
  }
  // Empty for a value outside the enumeration.
  return "";
}

std::optional<Action> match_action(const settings::ShortcutSettings& shortcuts,
                                   const platform::KeyCombination& pressed) {
  for (Action action : kMatchOrder) {
    auto parsed = platform::parse_key_combination(combination_of(shortcuts, action));
    if (parsed && *parsed == pressed) return action;
  }
  return std::nullopt;
}

void on_shortcut(ShortcutTarget& target, const platform::KeyCombination& pressed, std::string_view state) {
  if (state != "pressed") return;
  // Matches against a fresh settings copy, so a saved shortcut change takes effect on the next
  // press.
  auto action = match_action(target.settings().shortcuts, pressed);
  if (!action) return;

  // Described once here, before any task is queued, so the log lines can name the shortcut.
  std::string shortcut = pressed.describe();
  switch (*action) {
    case Action::ToggleCopilot:
    case Action::ToggleMain:
      target.on_main_thread([&target, action = *action, shortcut] {
        Status done = action == Action::ToggleCopilot ? target.toggle_copilot() : target.toggle_main();
        if (!done) log_ignored(shortcut, done.error());
      });
      return;
    case Action::AnswerNow:
      return answer_in_live_session(target, &ShortcutTarget::answer_now, kAnswerNowWithoutSession);
    case Action::AnalyzeScreen:
      return answer_in_live_session(target, &ShortcutTarget::analyze_screen, kAnalyzeScreenWithoutSession);
    case Action::ToggleAutoAnswer:
      // Settings are saved on the main thread only, so two saves never interleave their writes.
      target.on_main_thread(
          [&target] { toggle_copilot_switch(target, &settings::CopilotSettings::autoAnswerEnabled, "Auto-answer"); });
      return;
    case Action::ToggleClickThrough:
      target.on_main_thread(
          [&target] { toggle_copilot_switch(target, &settings::CopilotSettings::clickThrough, "Click-through"); });
      return;
    case Action::PauseResume:
      return change_session(target, &ShortcutTarget::toggle_pause, shortcut);
    case Action::EndSession:
      return change_session(target, &ShortcutTarget::end_session, shortcut);
  }
}

}  // namespace orvane::shortcuts
