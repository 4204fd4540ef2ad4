#include "shortcuts/on_shortcut.h"

#include <fmt/format.h>

#include <array>

#include "core/logging.h"

namespace orvane::shortcuts {
namespace {

constexpr std::array kMatchOrder{Action::ToggleCopilot,    Action::ToggleMain,         Action::AnswerNow,
                                 Action::AnalyzeScreen,    Action::ToggleAutoAnswer,   Action::ToggleClickThrough,
                                 Action::PauseResume,      Action::EndSession};

const std::string& combination_of(const settings::ShortcutSettings& s, Action action) {
  switch (action) {
    case Action::ToggleCopilot: return s.toggleCopilot;
    case Action::ToggleMain: return s.toggleMain;
    case Action::AnswerNow: return s.answerNow;
    case Action::AnalyzeScreen: return s.analyzeScreen;
    case Action::ToggleAutoAnswer: return s.toggleAutoAnswer;
    case Action::ToggleClickThrough: return s.toggleClickThrough;
    case Action::PauseResume: return s.pauseResume;
    case Action::EndSession: return s.endSession;
  }
  return s.toggleCopilot;
}

void log_ignored(const std::string& shortcut, const Error& error) {
  log::info(log::kShortcuts, fmt::format("Shortcut {} ignored: {}", shortcut, error.message()));
}

// Pausing and ending wait for capture and the pipeline, so they run in the background. A refusal
// by the session state means there is nothing to act on.
void change_session(ShortcutTarget& target, Status (ShortcutTarget::*change)(), const std::string& shortcut) {
  target.in_background([&target, change, shortcut] {
    auto changed = (target.*change)();
    if (changed) return;
    log_ignored(shortcut, changed.error());
    bool refused = changed.error().kind() == Error::Kind::SessionState;
    target.notice(refused ? std::string(kNoSessionRunning) : changed.error().message());
  });
}

}  // namespace

std::string_view action_key(Action action) {
  switch (action) {
    case Action::ToggleCopilot: return "toggleCopilot";
    case Action::ToggleMain: return "toggleMain";
    case Action::AnswerNow: return "answerNow";
    case Action::AnalyzeScreen: return "analyzeScreen";
    case Action::ToggleAutoAnswer: return "toggleAutoAnswer";
    case Action::ToggleClickThrough: return "toggleClickThrough";
    case Action::PauseResume: return "pauseResume";
    case Action::EndSession: return "endSession";
  }
  return "";
}

std::optional<Action> match_action(const settings::ShortcutSettings& shortcuts, const KeyCombination& pressed) {
  for (Action action : kMatchOrder) {
    auto parsed = parse_key_combination(combination_of(shortcuts, action));
    if (parsed && *parsed == pressed) return action;
  }
  return std::nullopt;
}

void on_shortcut(ShortcutTarget& target, const KeyCombination& pressed, std::string_view state) {
  if (state != "pressed") return;
  auto action = match_action(target.settings().shortcuts, pressed);
  if (!action) return;

  std::string shortcut = pressed.describe();
  switch (*action) {
    case Action::ToggleCopilot:
    case Action::ToggleMain:
      target.on_main_thread([&target, action = *action, shortcut] {
        Status done = action == Action::ToggleCopilot ? target.toggle_copilot() : target.toggle_main();
        if (!done) log_ignored(shortcut, done.error());
      });
      return;
    case Action::PauseResume:
      return change_session(target, &ShortcutTarget::toggle_pause, shortcut);
    case Action::EndSession:
      return change_session(target, &ShortcutTarget::end_session, shortcut);
    default:
      // FIXME: the answer and settings actions arrive with the live answer service and settings switches.
      log::info(log::kShortcuts,
                fmt::format("Shortcut {} ignored: {} is not available yet", shortcut, action_key(*action)));
      return;
  }
}

}  // namespace orvane::shortcuts
