#pragma once
// The two windows of the browser host exist only as state: pages in any browser tab play them, and
// tests read the state through /ipc/windows. They answer the same window operations as the desktop
// windows, so pages behave the same in both hosts. Thread-safe.
#include <atomic>
#include <functional>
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

  bool exists(std::string_view label) const override;
  Status show(std::string_view label) override;
  Status hide(std::string_view label) override;
  Status focus(std::string_view label) override;
  Status minimize(std::string_view label) override;
  Status unminimize(std::string_view label) override;
  Status maximize(std::string_view label) override;
  Status unmaximize(std::string_view label) override;
  Result<bool> is_visible(std::string_view label) const override;
  Result<bool> is_minimized(std::string_view label) const override;
  Result<bool> is_maximized(std::string_view label) const override;
  Status set_skip_taskbar(std::string_view label, bool skip) override;
  Status set_always_on_top(std::string_view label, bool on_top) override;
  Status set_click_through(std::string_view label, bool click_through) override;
  // The browser host has no window loop of its own: the exit request goes to the server's owner.
  void request_exit(int code) override;
  void on_exit_request(std::function<void(int)> handler);

  Json to_json() const;

 private:
  Status change(std::string_view label, const std::function<void(WindowState&)>& fn);
  Result<bool> read(std::string_view label, bool WindowState::*field) const;

  mutable std::mutex mutex_;
  std::map<std::string, WindowState, std::less<>> windows_;
  std::function<void(int)> exit_handler_;
};

}  // namespace orvane::browser_host
