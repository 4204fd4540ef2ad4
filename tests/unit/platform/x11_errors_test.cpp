// X errors on several connections and threads at once: each connection learns of its own errors
// only, and errors of a connection nobody traps still reach the handler that was set before any
// trap (in the app, GDK's).
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/linux/hotkeys_x11.h"
#include "platform/linux/x11_error_trap.h"
#include "platform/screen_capture.h"
#include "platform/key_combination.h"

// Last: Xlib defines Status as a macro.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace orvane::platform {
namespace {

// The errors that reached the first handler: connection and error code.
std::mutex g_first_mutex;
std::vector<std::pair<Display*, int>> g_first_handler_errors;

int first_handler(Display* display, XErrorEvent* event) {
  std::lock_guard lock(g_first_mutex);
  g_first_handler_errors.emplace_back(display, event->error_code);
  return 0;
}

// Set before main, so before anything in this program makes a trap; as the app does, Xlib is
// made thread-safe first.
const bool g_first_handler_set = [] {
  XInitThreads();
  XSetErrorHandler(first_handler);
  return true;
}();

std::vector<std::pair<Display*, int>> take_first_handler_errors() {
  std::lock_guard lock(g_first_mutex);
  return std::exchange(g_first_handler_errors, {});
}

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr open_display() { return DisplayPtr(XOpenDisplay(nullptr)); }

// An image beyond the root window's edge: BadMatch.
void request_image_out_of_bounds(Display* display) {
  Window root = DefaultRootWindow(display);
  int screen = DefaultScreen(display);
  XImage* image =
      XGetImage(display, root, DisplayWidth(display, screen), DisplayHeight(display, screen), 8, 8, AllPlanes, ZPixmap);
  if (image) XDestroyImage(image);
  XSync(display, False);
}

// Another program's hold on Ctrl+Alt+F9, released when it ends.
class HeldKey {
 public:
  HeldKey() : display_(open_display()) {
    keycode_ = XKeysymToKeycode(display_.get(), XK_F9);
    XGrabKey(display_.get(), keycode_, kModifiers, DefaultRootWindow(display_.get()), False, GrabModeAsync,
             GrabModeAsync);
    XSync(display_.get(), False);
  }
  ~HeldKey() {
    XUngrabKey(display_.get(), keycode_, kModifiers, DefaultRootWindow(display_.get()));
    XSync(display_.get(), False);
  }
  KeyCode keycode() const { return keycode_; }
  static constexpr unsigned kModifiers = ControlMask | Mod1Mask;

 private:
  DisplayPtr display_;
  KeyCode keycode_ = 0;
};

// A grab of the held key: BadAccess.
void grab_held_key(Display* display, const HeldKey& held) {
  XGrabKey(display, held.keycode(), HeldKey::kModifiers, DefaultRootWindow(display), False, GrabModeAsync,
           GrabModeAsync);
  XSync(display, False);
}

class X11Errors : public ::testing::Test {
 protected:
  void SetUp() override {
    // Held for the whole test: the server resets when its last client leaves, and connections
    // made meanwhile fail.
    keep_server_up_ = open_display();
    if (!keep_server_up_) GTEST_SKIP() << "no X display (run under scripts/test-env)";
    take_first_handler_errors();
  }

  // An error on a connection without a trap reaches the first handler, and only that error does.
  void expect_first_handler_gets_untrapped_errors() {
    auto untrapped = open_display();
    request_image_out_of_bounds(untrapped.get());
    auto seen = take_first_handler_errors();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::pair(untrapped.get(), int{BadMatch}));
  }

  DisplayPtr keep_server_up_;
};

TEST_F(X11Errors, TrapsOnTwoThreadsEachCatchOnlyTheirConnectionsErrors) {
  HeldKey held;
  constexpr int kRounds = 200;
  struct Tally {
    int caught_own = 0;
    int caught_other = 0;
    std::string text;
  };
  auto provoke = [&](Tally& tally, auto request, int own, int other) {
    auto display = open_display();
    XSync(display.get(), False);
    for (int i = 0; i < kRounds; ++i) {
      X11ErrorTrap trap(display.get());
      request(display.get());
      tally.caught_own += trap.caught(own);
      tally.caught_other += trap.caught(other);
      if (i == 0) tally.text = trap.first_error_text();
    }
  };
  Tally images, grabs;
  std::thread imaging([&] { provoke(images, request_image_out_of_bounds, BadMatch, BadAccess); });
  std::thread grabbing([&] {
    provoke(
        grabs, [&](Display* d) { grab_held_key(d, held); }, BadAccess, BadMatch);
  });
  // Meanwhile errors of connections without a trap go where they went before.
  for (int i = 0; i < 20; ++i) expect_first_handler_gets_untrapped_errors();
  imaging.join();
  grabbing.join();

  EXPECT_EQ(images.caught_own, kRounds);
  EXPECT_EQ(images.caught_other, 0);
  EXPECT_EQ(images.text.rfind("BadMatch", 0), 0u) << images.text;
  EXPECT_EQ(grabs.caught_own, kRounds);
  EXPECT_EQ(grabs.caught_other, 0);
  EXPECT_EQ(grabs.text.rfind("BadAccess", 0), 0u) << grabs.text;
  EXPECT_TRUE(take_first_handler_errors().empty());
}

TEST_F(X11Errors, TrapCatchesNothingBeforeItsScopeOrAfterIt) {
  auto display = open_display();
  {
    X11ErrorTrap trap(display.get());
    XSync(display.get(), False);
    EXPECT_FALSE(trap.caught());
    EXPECT_EQ(trap.first_error_text(), "");
  }
  // The trap has ended: the next error of this connection is the first handler's.
  request_image_out_of_bounds(display.get());
  auto seen = take_first_handler_errors();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, display.get());
}

// The hot keys (their own thread and connection) and screen captures (any worker thread) at the
// same time: a held combination is refused every time, every capture succeeds, and no error of
// theirs leaks to the first handler.
TEST_F(X11Errors, HotKeysAndScreenCaptureAtOnceKeepTheirErrorsApart) {
  HeldKey held;
  auto hotkeys = make_x11_hotkeys();
  auto combination = platform::parse_key_combination("Ctrl+Alt+F9");
  ASSERT_TRUE(combination);

  std::atomic<bool> grabbing = true;
  std::atomic<int> captures = 0, failed_captures = 0;
  std::thread capturing([&] {
    while (grabbing) {
      ++captures;
      if (!capture_primary_screen()) ++failed_captures;
    }
  });
  // Grabs go on for as long as a few dozen captures take.
  int accepted = 0;
  for (int grabs = 0; captures < 30 && grabs < 5000; ++grabs) {
    auto registered = hotkeys->register_combination(*combination);
    if (registered) {
      ++accepted;
      (void)hotkeys->unregister_all();
    } else {
      EXPECT_EQ(registered.error().message(), "already used by another app");
    }
  }
  grabbing = false;
  capturing.join();

  EXPECT_EQ(accepted, 0) << "grabs of a held combination taken as free";
  EXPECT_GT(captures, 0);
  EXPECT_EQ(failed_captures, 0);
  EXPECT_TRUE(take_first_handler_errors().empty());
  expect_first_handler_gets_untrapped_errors();
}

}  // namespace
}  // namespace orvane::platform
