#pragma once
#include <functional>
#include <string>

#include "core/error.h"
#include "core/executors.h"
#include "shortcuts/on_shortcut.h"
#include "windows/window_commands.h"

namespace orvane::app {

// The shortcut handler's view of the application: window and settings actions on the main thread,
// answer actions on the worker pool, pause and end on the session executor (both joined before the
// pieces go away).
class AppShortcutTarget final : public shortcuts::ShortcutTarget {
 public:
  AppShortcutTarget(WindowPieces pieces, WorkerPool& pool, WorkerPool& session_work)
      : pieces_(pieces), pool_(pool), session_work_(session_work) {}
  settings::Settings settings() const override;
  void on_main_thread(std::function<void()> task) override;
  void in_background(std::function<void()> task) override;
  void in_session_order(std::function<void()> task) override;
  void notice(const std::string& text) override;
  Status toggle_copilot() override;
  Status toggle_main() override;
  Status show_copilot() override;
  Result<settings::Settings> save_settings(settings::Settings changed) override;
  bool live_session_running() override;
  Status toggle_pause() override;
  Status end_session() override;
  Status answer_now() override;
  Status analyze_screen() override;

 private:
  WindowPieces pieces_;
  WorkerPool& pool_;
  WorkerPool& session_work_;
};

}  // namespace orvane::app
