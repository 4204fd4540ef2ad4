#pragma once
// The two windows of the browser host exist only as state: pages in any browser tab play them, and
// tests read the state through /ipc/windows. Thread-safe.
#include <map>
#include <mutex>
#include <string>

#include "core/json.h"
#include "platform/window_shell.h"

namespace orvane::browser_host {

struct WindowState {
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool alwaysOnTop = false;
  bool clickThrough = false;
  bool skipTaskbar = false;
  bool focused = false;
};

class LogicalWindows final : public platform::WindowShell {
 public:
  LogicalWindows();
  Status apply_copilot_preferences(const settings::CopilotSettings& copilot) override;
  Json to_json() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, WindowState> windows_;
};

}  // namespace orvane::browser_host
