#pragma once
// The global hot-key facility: system-wide key combinations that fire whatever app has focus.
// Implementations deliver presses on a thread of their own; the handler must not block it.
#include <functional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "platform/key_combination.h"

namespace orvane::platform {

class HotkeyFacility {
 public:
  // state is "pressed" or "released".
  using Handler = std::function<void(const platform::KeyCombination&, std::string_view state)>;

  virtual ~HotkeyFacility() = default;
  // Set once at start-up, before the first registration.
  virtual void set_handler(Handler handler) = 0;
  // Releases every combination this process holds. Errors are the facility's own text.
  virtual Status unregister_all() = 0;
  // Fails with the facility's text, e.g. when another app already holds the combination.
  virtual Status register_combination(const platform::KeyCombination& combination) = 0;
};

}  // namespace orvane::platform
