#pragma once
// Operations on the two windows ("main" and "copilot") that the backend needs. Implemented by each
// host (the desktop web-view shell, the browser host's logical windows), so pages behave the same
// in both. Call on the main thread. An operation on a label the host doesn't have fails with
// Error::window_not_found.

#include <string_view>

#include "core/error.h"

namespace orvane::platform {

inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kCopilotWindow = "copilot";

class WindowShell {
 public:
  virtual ~WindowShell() = default;

  virtual bool exists(std::string_view label) const = 0;

  virtual Status show(std::string_view label) = 0;
  virtual Status hide(std::string_view label) = 0;
  // Raises the window and gives it the keyboard focus.
  virtual Status focus(std::string_view label) = 0;
  virtual Status minimize(std::string_view label) = 0;
  virtual Status unminimize(std::string_view label) = 0;
  virtual Status maximize(std::string_view label) = 0;
  virtual Status unmaximize(std::string_view label) = 0;

  virtual Result<bool> is_visible(std::string_view label) const = 0;
  virtual Result<bool> is_minimized(std::string_view label) const = 0;
  virtual Result<bool> is_maximized(std::string_view label) const = 0;

  virtual Status set_skip_taskbar(std::string_view label, bool skip) = 0;
  virtual Status set_always_on_top(std::string_view label, bool on_top) = 0;
  // Click-through: the window lets every mouse event pass to what lies below it.
  virtual Status set_click_through(std::string_view label, bool click_through) = 0;
  // Lets the user move the window with the primary mouse button that is held down on its page
  // (the copilot has no title bar). Shells without pointer-driven windows have nothing to move.
  virtual Status start_drag(std::string_view /*label*/) { return {}; }

  // Ends the window loop; the process then exits with `code`.
  virtual void request_exit(int code) = 0;
};

}  // namespace orvane::platform
