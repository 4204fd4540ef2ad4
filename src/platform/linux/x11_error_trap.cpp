#include "platform/linux/x11_error_trap.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace orvane::platform {
namespace {

struct Registry {
  std::once_flag installed;
  std::once_flag error_texts_loaded;
  // The handler ours replaced; known once `earlier_known` is set, just after ours is installed.
  std::atomic<XErrorHandler> earlier = nullptr;
  std::atomic<bool> earlier_known = false;
  std::mutex mutex;
  std::vector<std::pair<Display*, X11CaughtErrors*>> traps;
};

// Never destroyed: an error can still arrive on some thread while the process exits.
Registry& registry() {
  static auto* r = new Registry;
  return *r;
}

int on_x_error(Display* display, XErrorEvent* event) {
  Registry& r = registry();
  {
    std::lock_guard lock(r.mutex);
    auto trap = std::ranges::find(r.traps, display, &std::pair<Display*, X11CaughtErrors*>::first);
    if (trap != r.traps.end()) {
      X11CaughtErrors& errors = *trap->second;
      if (errors.first == 0) errors.first = event->error_code;
      errors.codes.set(event->error_code);
      return 0;
    }
  }
  // An error of another connection can arrive between ours being installed and XSetErrorHandler
  // telling what it replaced; that moment is short enough to wait out.
  while (!r.earlier_known.load()) std::this_thread::yield();
  XErrorHandler earlier = r.earlier.load();
  return earlier ? earlier(display, event) : 0;
}

}  // namespace

void X11ErrorTrap::install_handler() {
  Registry& r = registry();
  std::call_once(r.installed, [&r] {
    r.earlier = XSetErrorHandler(on_x_error);
    r.earlier_known = true;
  });
}

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
  install_handler();
  Registry& r = registry();
  // Xlib reads its error-text database on first use without guarding the read, and two threads
  // asking for their first text at once leak a copy; it is read here once, before any trap can.
  std::call_once(r.error_texts_loaded, [display] {
    char text[8];
    XGetErrorText(display, BadMatch, text, sizeof text);
  });
  std::lock_guard lock(r.mutex);
  r.traps.emplace_back(display_, &errors_);
}

X11ErrorTrap::~X11ErrorTrap() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase(r.traps, std::pair{display_, &errors_});
}

bool X11ErrorTrap::caught() const {
  std::lock_guard lock(registry().mutex);
  return errors_.first != 0;
}

bool X11ErrorTrap::caught(int error_code) const {
  std::lock_guard lock(registry().mutex);
  return error_code >= 0 && error_code < static_cast<int>(errors_.codes.size()) && errors_.codes.test(error_code);
}

std::string X11ErrorTrap::first_error_text() const {
  int code;
  {
    std::lock_guard lock(registry().mutex);
    code = errors_.first;
  }
  if (code == 0) return {};
  char text[256] = {};
  XGetErrorText(display_, code, text, sizeof text);
  return text;
}

}  // namespace orvane::platform
