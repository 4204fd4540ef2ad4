// Global hot keys on the test desktop's X server, pressed through the XTest extension (xdotool) as
// a user's keyboard would press them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/hotkeys_x11.h"

// Last: Xlib defines Status as a macro.
#include <X11/Xlib.h>

namespace orvane::platform {
namespace {

using namespace std::chrono_literals;

bool xdotool(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }

class X11HotKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // Held for the whole test: the server resets when its last client leaves.
    keep_server_up_ = XOpenDisplay(nullptr);
    if (!keep_server_up_) GTEST_SKIP() << "no X display (run under scripts/test-env)";
    XInitThreads();
  }
  void TearDown() override {
    if (keep_server_up_) XCloseDisplay(keep_server_up_);
  }

  std::vector<std::string> states() {
    std::lock_guard lock(mutex_);
    return states_;
  }
  bool wait_for_states(std::size_t count) {
    for (int i = 0; i < 300 && states().size() < count; ++i) std::this_thread::sleep_for(10ms);
    return states().size() >= count;
  }

  std::unique_ptr<HotkeyFacility> hotkeys_with_recorder() {
    auto hotkeys = make_x11_hotkeys();
    hotkeys->set_handler([this](const platform::KeyCombination&, std::string_view state) {
      std::lock_guard lock(mutex_);
      states_.emplace_back(state);
    });
    return hotkeys;
  }

  Display* keep_server_up_ = nullptr;
  std::mutex mutex_;
  std::vector<std::string> states_;
};

// The server repeats a held key (about 25 times a second after 660 ms); each repeat is not a
// press of the user's. Holding pause down used to flip pause and resume back and forth.
TEST_F(X11HotKeys, HoldingACombinationDownDeliversOnePressUntilItIsReleased) {
  auto hotkeys = hotkeys_with_recorder();
  ASSERT_TRUE(hotkeys->register_combination(*platform::parse_key_combination("Ctrl+Shift+F8")));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::size_t before = states().size();
    ASSERT_TRUE(xdotool("keydown ctrl+shift+F8"));
    std::this_thread::sleep_for(1500ms);
    // Modifiers let go first: the key's release no longer carries them, and still ends the hold.
    ASSERT_TRUE(xdotool(round == 0 ? "keyup F8 shift ctrl" : "keyup shift ctrl F8"));
    ASSERT_TRUE(wait_for_states(before + 1));
    std::this_thread::sleep_for(200ms);
    auto seen = states();
    int presses = 0;
    for (std::size_t i = before; i < seen.size(); ++i) presses += seen[i] == "pressed";
    EXPECT_EQ(presses, 1);
  }
  (void)hotkeys->unregister_all();
}

}  // namespace
}  // namespace orvane::platform
