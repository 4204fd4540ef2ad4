#pragma once
// What pressing a registered combination does. The hot-key facility calls on_shortcut on its own
// thread; window actions are handed to the main thread and the handler never waits for them.
#include <functional>
#include <optional>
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

// What the handler needs from the application. Thread-safe where noted.
class ShortcutTarget {
 public:
  virtual ~ShortcutTarget() = default;
  virtual settings::Settings settings() const = 0;               // any thread
  virtual void on_main_thread(std::function<void()> task) = 0;  // any thread; doesn't wait
  virtual Status toggle_copilot() = 0;                          // main thread
  virtual Status toggle_main() = 0;                             // main thread
};

// state is "pressed" or "released"; releases do nothing.
void on_shortcut(ShortcutTarget& target, const KeyCombination& pressed, std::string_view state);

}  // namespace orvane::shortcuts
