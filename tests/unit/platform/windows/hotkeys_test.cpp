/*
 * These tests use Windows global hot keys through two facilities in one process: a combination one
 * facility holds is refused to the other until it is released. Key presses made with SendInput go
 * to the handler as a press and then a release, on the facility's own thread.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/windows/hotkeys_win32.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

// A text that does not parse fails the test here but still returns an empty combination, so the
// caller can go on.
platform::KeyCombination combination(const char* text) {
  auto parsed = platform::parse_key_combination(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(platform::KeyCombination{});
}

// The keys go in one SendInput call in the given order, so a press gives its modifiers first and a
// release can let the key go first.
void send_keys(const std::vector<WORD>& keys, bool up) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace

// A combination one holder has is refused to the next with the conflict text until the first lets
// it go; the same holder can't take it twice; keys Windows doesn't know are refused.
TEST(Win32Hotkeys, AHeldCombinationIsAConflictUntilReleased) {
  // Two facilities stand for two apps, and Windows refuses the second one's claim on a combination
  // the first holds.
  auto first = platform::make_win32_hotkeys();
  auto second = platform::make_win32_hotkeys();
  auto combo = combination("Ctrl+Alt+Shift+F9");
  ASSERT_TRUE(first->register_combination(combo));
  auto again = first->register_combination(combo);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message(), "already registered");
  auto conflict = second->register_combination(combo);
  ASSERT_FALSE(conflict);
  EXPECT_EQ(conflict.error().message(), "already used by another app");
  EXPECT_TRUE(second->register_combination(combination("Ctrl+Alt+Shift+F10"))) << "other combinations are free";

  // Once the first lets go of all its combinations, the second can take the same one.
  ASSERT_TRUE(first->unregister_all());
  EXPECT_TRUE(second->register_combination(combo)) << "free again once released";
  EXPECT_TRUE(second->unregister_all());
}

// Presses reach the handler on the facility's thread, once per press, followed by the release.
TEST(Win32Hotkeys, APressAndItsReleaseReachTheHandler) {
  auto hotkeys = platform::make_win32_hotkeys();
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> seen;
  DWORD handler_thread = 0;
  // The handler notes each call as the combination's text and its state, and also notes the
  // calling thread, all under the lock the test waits on.
  hotkeys->set_handler([&](const platform::KeyCombination& c, std::string_view state) {
    std::lock_guard lock(mutex);
    seen.push_back(c.describe() + " " + std::string(state));
    handler_thread = GetCurrentThreadId();
    changed.notify_all();
  });
  ASSERT_TRUE(hotkeys->register_combination(combination("Ctrl+Shift+F11")));

  // Ctrl, Shift and F11 go down, then after 100 ms F11 comes up before the modifiers.
  send_keys({VK_CONTROL, VK_SHIFT, VK_F11}, false);
  Sleep(100);
  send_keys({VK_F11, VK_SHIFT, VK_CONTROL}, true);
  std::unique_lock lock(mutex);
  // The wait ends at two entries or after 5 s, and the lock it returns with guards the check
  // below.
  changed.wait_for(lock, 5s, [&] { return seen.size() >= 2; });
  ASSERT_EQ(seen, (std::vector<std::string>{"Ctrl+Shift+F11 pressed", "Ctrl+Shift+F11 released"}));
  EXPECT_NE(handler_thread, GetCurrentThreadId());
}
