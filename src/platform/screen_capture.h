#pragma once
// A picture of the primary display as 32-bit pixels (blue, green, red and an ignored fourth byte),
// rows top-down without padding. Linux reads the X root window; Windows copies the screen's device
// context. Safe from any thread: each capture opens a display connection of its own.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace orvane::platform {

struct ScreenPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgrx;  // width * height * 4 bytes
};

inline constexpr std::string_view kNoScreenSizeMessage = "Could not determine screen dimensions.";
inline constexpr std::string_view kNoScreenAccessMessage = "Could not access screen device context.";
inline constexpr std::string_view kNoScreenPixelsMessage = "Failed to extract screen pixels.";

// The whole primary display, or the sentence saying why it could not be read.
Result<ScreenPixels> capture_primary_screen();

}  // namespace orvane::platform
