// Key grabs on the X root window. All Xlib calls on our connection happen on one thread
// ("orvane-hotkeys"); registration requests are queued to it and waited for. A grab another client
// holds is reported as BadAccess, which arrives only after XSync and only through the
// process-wide error handler, so each grab runs inside an error trap of our connection.
#include "platform/linux/hotkeys_x11.h"
#include "platform/linux/x11_error_trap.h"

#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
// Xlib names its int result "Status"; ours is the one meant below.
#undef Status

#include <array>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/logging.h"
#include "core/thread_name.h"

namespace orvane::platform {
namespace {

KeySym keysym_of(const std::string& key) {
  if (key.size() == 1) {
    char c = key[0];
    if (c >= 'A' && c <= 'Z') return XK_a + (c - 'A');
    if (c >= '0' && c <= '9') return XK_0 + (c - '0');
  }
  if (key.size() >= 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') return XStringToKeysym(key.c_str());
  static const std::array<std::pair<std::string_view, KeySym>, 30> named{{
      {"Space", XK_space},
      {"Enter", XK_Return},
      {"Tab", XK_Tab},
      {"Escape", XK_Escape},
      {"Backspace", XK_BackSpace},
      {"Delete", XK_Delete},
      {"Insert", XK_Insert},
      {"Home", XK_Home},
      {"End", XK_End},
      {"PageUp", XK_Prior},
      {"PageDown", XK_Next},
      {"Up", XK_Up},
      {"Down", XK_Down},
      {"Left", XK_Left},
      {"Right", XK_Right},
      {"Backquote", XK_grave},
      {"Minus", XK_minus},
      {"Equal", XK_equal},
      {"BracketLeft", XK_bracketleft},
      {"BracketRight", XK_bracketright},
      {"Backslash", XK_backslash},
      {"Semicolon", XK_semicolon},
      {"Quote", XK_apostrophe},
      {"Comma", XK_comma},
      {"Period", XK_period},
      {"Slash", XK_slash},
      {"PrintScreen", XK_Print},
      {"ScrollLock", XK_Scroll_Lock},
      {"Pause", XK_Pause},
      {"CapsLock", XK_Caps_Lock},
  }};
  for (auto& [name, sym] : named)
    if (key == name) return sym;
  if (key == "NumLock") return XK_Num_Lock;
  if (key == "MediaPlayPause") return XF86XK_AudioPlay;
  if (key == "AudioVolumeMute") return XF86XK_AudioMute;
  return NoSymbol;
}

unsigned x_modifiers(const KeyCombination& c) {
  unsigned mods = 0;
  if (c.has(platform::kCtrl)) mods |= ControlMask;
  if (c.has(platform::kAlt)) mods |= Mod1Mask;
  if (c.has(platform::kShift)) mods |= ShiftMask;
  if (c.has(platform::kSuper)) mods |= Mod4Mask;
  return mods;
}

class X11Hotkeys final : public HotkeyFacility {
 public:
  X11Hotkeys(Display* display, int wake_fd) : display_(display), wake_fd_(wake_fd) {
    root_ = DefaultRootWindow(display_);
    lock_variants_ = {0, LockMask};
    if (unsigned num = num_lock_mask()) lock_variants_.insert(lock_variants_.end(), {num, num | LockMask});
    thread_ = std::thread([this] { run(); });
  }

  ~X11Hotkeys() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake();
    thread_.join();
    XCloseDisplay(display_);
    close(wake_fd_);
  }

  void set_handler(Handler handler) override {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
  }

  Status unregister_all() override {
    return on_thread([this]() -> Status {
      for (auto& grab : grabs_)
        for (unsigned variant : lock_variants_) XUngrabKey(display_, grab.keycode, grab.modifiers | variant, root_);
      grabs_.clear();
      XSync(display_, False);
      return {};
    });
  }

  Status register_combination(const KeyCombination& combination) override {
    return on_thread([this, combination]() -> Status { return grab(combination); });
  }

 private:
  struct Grab {
    KeyCombination combination;
    KeyCode keycode;
    unsigned modifiers;
    bool held = false;  // pressed and not yet released: auto-repeat presses are not delivered
  };

  unsigned num_lock_mask() {
    unsigned mask = 0;
    KeyCode num_lock = XKeysymToKeycode(display_, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display_);
    if (!map) return 0;
    for (int mod = 0; mod < 8 && num_lock; ++mod)
      for (int k = 0; k < map->max_keypermod; ++k)
        if (map->modifiermap[mod * map->max_keypermod + k] == num_lock) mask = 1u << mod;
    XFreeModifiermap(map);
    return mask;
  }

  Status grab(const KeyCombination& combination) {
    for (auto& existing : grabs_)
      if (existing.combination == combination) return fail("already registered");
    KeySym sym = keysym_of(combination.key);
    KeyCode keycode = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
    if (keycode == 0) return fail("this key is not on the keyboard");
    unsigned modifiers = x_modifiers(combination);

    XSync(display_, False);  // earlier errors must not count against this grab
    bool held_elsewhere;
    {
      X11ErrorTrap trap(display_);
      // NumLock and CapsLock change the modifier state, so each lock combination needs its own grab.
      for (unsigned variant : lock_variants_)
        XGrabKey(display_, keycode, modifiers | variant, root_, False, GrabModeAsync, GrabModeAsync);
      XSync(display_, False);
      held_elsewhere = trap.caught(BadAccess);
    }

    if (held_elsewhere) {
      // Release the variants that did succeed: a half-held combination would fire sometimes.
      for (unsigned variant : lock_variants_) XUngrabKey(display_, keycode, modifiers | variant, root_);
      XSync(display_, False);
      return fail("already used by another app");
    }
    grabs_.push_back({combination, keycode, modifiers, false});
    return {};
  }

  Status on_thread(std::function<Status()> task) {
    std::promise<Status> done;
    auto result = done.get_future();
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back([&] { done.set_value(task()); });
    }
    wake();
    return result.get();
  }

  void wake() {
    std::uint64_t one = 1;
    (void)!write(wake_fd_, &one, sizeof one);
  }

  void deliver(const XKeyEvent& key, std::string_view state) {
    const bool pressed = state == "pressed";
    // A key let go after its modifiers no longer carries them: it ends every hold of that key.
    if (!pressed)
      for (auto& grab : grabs_)
        if (grab.keycode == key.keycode) grab.held = false;
    unsigned relevant = key.state & (ControlMask | ShiftMask | Mod1Mask | Mod4Mask);
    for (auto& grab : grabs_) {
      if (grab.keycode != key.keycode || grab.modifiers != relevant) continue;
      // Holding a combination down acts once: the repeats the server sends while it is held are
      // not presses of the user's.
      if (pressed && std::exchange(grab.held, true)) return;
      Handler handler;
      {
        std::lock_guard lock(mutex_);
        handler = handler_;
      }
      if (handler) handler(grab.combination, state);
      return;
    }
  }

  void run() {
    name_this_thread("orvane-hotkeys");
    // Holding a combination down then reads as repeated presses without releases in between.
    XkbSetDetectableAutoRepeat(display_, True, nullptr);
    std::array<pollfd, 2> fds{{{ConnectionNumber(display_), POLLIN, 0}, {wake_fd_, POLLIN, 0}}};
    for (;;) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == KeyPress) deliver(event.xkey, "pressed");
        if (event.type == KeyRelease) deliver(event.xkey, "released");
      }
      std::deque<std::function<void()>> tasks;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        tasks.swap(tasks_);
      }
      for (auto& task : tasks) task();
      if (!tasks.empty()) continue;  // a task may have queued events
      poll(fds.data(), fds.size(), -1);
      if (fds[1].revents & POLLIN) {
        std::uint64_t count;
        (void)!read(wake_fd_, &count, sizeof count);
      }
    }
  }

  Display* display_;
  int wake_fd_;
  Window root_;
  std::vector<unsigned> lock_variants_;
  std::vector<Grab> grabs_;  // hot-key thread only

  std::mutex mutex_;
  Handler handler_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

// No display: every registration fails with the reason, so start-up reports the conflict notice.
class NoHotkeys final : public HotkeyFacility {
 public:
  void set_handler(Handler) override {}
  Status unregister_all() override { return {}; }
  Status register_combination(const KeyCombination&) override { return fail("no X display for global shortcuts"); }
};

}  // namespace

std::unique_ptr<HotkeyFacility> make_x11_hotkeys() {
  // Made on GDK's thread after it has started: the moment to put our X error handler in front of
  // GDK's (hot keys and screen capture both trap their errors through it).
  X11ErrorTrap::install_handler();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    log::warn(log::kShortcuts, "Global shortcuts are off: the X display can't be opened");
    return std::make_unique<NoHotkeys>();
  }
  int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd < 0) {
    XCloseDisplay(display);
    return std::make_unique<NoHotkeys>();
  }
  return std::make_unique<X11Hotkeys>(display, wake_fd);
}

}  // namespace orvane::platform
