#include "windows/copilot_capture.h"

#include <chrono>
#include <thread>

#include "platform/window_shell.h"
#include "windows/on_main_thread.h"
#include "windows/screen_shield.h"

namespace orvane::app {

using platform::kCopilotWindow;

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

}  // namespace orvane::app
