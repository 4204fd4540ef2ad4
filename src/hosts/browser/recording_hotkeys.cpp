/*
 * Keeps the taken and registered combinations under one mutex. register_combination fills the
 * registered list, unregister_all empties it, and deliver passes a press to the handler only for a
 * registered combination.
 */
#include "hosts/browser/recording_hotkeys.h"

#include <algorithm>

namespace orvane::browser_host {

RecordingHotkeys::RecordingHotkeys(std::vector<platform::KeyCombination> taken) : taken_(std::move(taken)) {}

void RecordingHotkeys::set_handler(Handler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

Status RecordingHotkeys::unregister_all() {
  std::lock_guard lock(mutex_);
  registered_.clear();
  return {};
}

Status RecordingHotkeys::register_combination(const platform::KeyCombination& combination) {
  std::lock_guard lock(mutex_);
  // Taken is checked first, so a taken combination always fails with "already used by another
  // app"; registering the same combination twice fails with "already registered".
  if (std::ranges::find(taken_, combination) != taken_.end()) return fail("already used by another app");
  if (std::ranges::find(registered_, combination) != registered_.end()) return fail("already registered");
  registered_.push_back(combination);
  return {};
}

std::vector<platform::KeyCombination> RecordingHotkeys::registered() const {
  std::lock_guard lock(mutex_);
  return registered_;
}

bool RecordingHotkeys::deliver(const platform::KeyCombination& combination, std::string_view state) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    // The handler is copied under the lock and called outside it; true is returned even when no
    // handler is set.
    if (std::ranges::find(registered_, combination) == registered_.end()) return false;
    handler = handler_;
  }
  if (handler) handler(combination, state);
  return true;
}

}  // namespace orvane::browser_host
