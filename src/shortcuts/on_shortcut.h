#pragma once
// What pressing a registered combination does. The hot-key facility calls on_shortcut on its own
// thread, which must never wait: window actions are handed to the main thread, session actions to
// background work, and the handler returns at once.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "settings/settings.h"
#include "shortcuts/key_combination.h"

namespace orvane::shortcuts {

enum class Action {
  ToggleCopilot,
  ToggleMain,
  AnswerNow,
  AnalyzeScreen,
  ToggleAutoAnswer,
  ToggleClickThrough,
  PauseResume,
  EndSession
};

std::string_view action_key(Action action);  // "toggleCopilot", ...

// The action a pressed combination runs: the first, in the matching order above, whose setting
// parses to the same combination. Settings that don't parse are skipped.
std::optional<Action> match_action(const settings::ShortcutSettings& shortcuts, const KeyCombination& pressed);

inline constexpr std::string_view kNoSessionRunning = "No session is running. Start one from the Live Copilot page.";

// What the handler needs from the application. Each member says on which thread it may be called.
class ShortcutTarget {
 public:
  virtual ~ShortcutTarget() = default;
  virtual settings::Settings settings() const = 0;               // any thread
  virtual void on_main_thread(std::function<void()> task) = 0;  // any thread; doesn't wait
  virtual void in_background(std::function<void()> task) = 0;   // any thread; doesn't wait
  virtual void notice(const std::string& text) = 0;             // any thread: "app-notice"
  virtual Status toggle_copilot() = 0;                          // main thread
  virtual Status toggle_main() = 0;                             // main thread
  // The live session, served by the session controller.
  virtual Status toggle_pause() = 0;  // background: pauses or resumes, waiting for capture
  virtual Status end_session() = 0;   // background: ends the session, keeping queued speech
};

// state is "pressed" or "released"; releases do nothing.
void on_shortcut(ShortcutTarget& target, const KeyCombination& pressed, std::string_view state);

}  // namespace orvane::shortcuts
