#pragma once
// Size of the primary screen in pixels. Safe from any thread (opens its own display connection).
#include <optional>

namespace orvane::platform {

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// Empty when no display can be reached.
std::optional<ScreenSize> primary_screen_size();

}  // namespace orvane::platform
