#pragma once
// The browser host grabs no global keys. This facility records what would be registered, refuses
// combinations marked as taken (--taken-shortcut), and lets /ipc/shortcut deliver presses to the
// same handler the desktop's facility calls. Thread-safe.
#include <mutex>
#include <vector>

#include "platform/hotkeys.h"

namespace orvane::browser_host {

class RecordingHotkeys final : public platform::HotkeyFacility {
 public:
  explicit RecordingHotkeys(std::vector<platform::KeyCombination> taken = {});

  void set_handler(Handler handler) override;
  Status unregister_all() override;
  Status register_combination(const platform::KeyCombination& combination) override;

  std::vector<platform::KeyCombination> registered() const;
  // Calls the handler when the combination is registered; false when it is not.
  bool deliver(const platform::KeyCombination& combination, std::string_view state);

 private:
  mutable std::mutex mutex_;
  Handler handler_;
  std::vector<platform::KeyCombination> taken_;
  std::vector<platform::KeyCombination> registered_;
};

}  // namespace orvane::browser_host
