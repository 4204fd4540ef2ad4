#pragma once
// What pressing a registered combination does. The hot-key facility calls on_shortcut on its own
// thread, which must never wait: window and settings actions are handed to the main thread, answer
// actions to background work, pause and end to the session executor (in order, beside the pool, so
// a pool full of slow service calls can't hold them up), and the handler returns at once. The only
// state it reads on that thread is the settings copy and the session's published state.
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "settings/settings.h"
#include "platform/key_combination.h"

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

inline constexpr std::string_view kAnswerNowWithoutSession = "Start Live Copilot first to use Answer Now (Ctrl+Enter).";
inline constexpr std::string_view kAnalyzeScreenWithoutSession =
    "Start Live Copilot first to scan screen questions (Ctrl+Shift+S).";
inline constexpr std::string_view kNoSessionRunning = "No session is running. Start one from the Live Copilot page.";

// The action a pressed combination runs: the first, in the matching order above, whose setting
// parses to the same combination. Settings that don't parse are skipped.
std::optional<Action> match_action(const settings::ShortcutSettings& shortcuts,
                                   const platform::KeyCombination& pressed);

// What the handler needs from the application. Each member says on which thread it may be called.
class ShortcutTarget {
 public:
  virtual ~ShortcutTarget() = default;
  virtual settings::Settings settings() const = 0;                // any thread
  virtual void on_main_thread(std::function<void()> task) = 0;    // any thread; doesn't wait
  virtual void in_background(std::function<void()> task) = 0;     // any thread; doesn't wait
  virtual void in_session_order(std::function<void()> task) = 0;  // any thread; doesn't wait
  virtual void notice(const std::string& text) = 0;               // any thread: "app-notice"
  virtual Status toggle_copilot() = 0;                            // main thread
  virtual Status toggle_main() = 0;                               // main thread
  virtual Status show_copilot() = 0;                              // main thread
  // Saves the record, applies the copilot window preferences and sends "settings-changed" with the
  // saved record. Main thread. The error is the sentence to show.
  virtual Result<settings::Settings> save_settings(settings::Settings changed) = 0;

  // The live session, served by the session controller.
  virtual bool live_session_running() = 0;  // any thread, never waits: a "live" session is active or paused
  virtual Status toggle_pause() = 0;        // session executor: pauses or resumes, waiting for capture
  virtual Status end_session() = 0;         // session executor: ends the session, keeping queued speech
  virtual Status answer_now() = 0;          // background: answers the latest detected question
  virtual Status analyze_screen() = 0;      // background: answers the question on the screen
};

// state is "pressed" or "released"; releases do nothing.
void on_shortcut(ShortcutTarget& target, const platform::KeyCombination& pressed, std::string_view state);

}  // namespace orvane::shortcuts
