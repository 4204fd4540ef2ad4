#pragma once
// A hot-key facility for tests: records registrations and refuses combinations marked as taken.
#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/hotkeys.h"

namespace orvane::test {

class FakeHotkeys final : public platform::HotkeyFacility {
 public:
  std::vector<std::string> taken;  // described combinations ("Ctrl+Shift+M") that fail to register
  std::vector<std::string> registered;
  int register_calls = 0;
  bool fail_unregister = false;

  void set_handler(Handler h) override { handler = std::move(h); }
  Status unregister_all() override {
    if (fail_unregister) return fail("the hot-key service is gone");
    registered.clear();
    return {};
  }
  Status register_combination(const platform::KeyCombination& c) override {
    ++register_calls;
    if (std::ranges::find(taken, c.describe()) != taken.end()) return fail("already registered");
    registered.push_back(c.describe());
    return {};
  }
  Handler handler;
};

}  // namespace orvane::test
