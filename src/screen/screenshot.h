#pragma once
// A display picture made ready to send: reduced by a whole factor to at most about 1024 pixels
// across (every f-th pixel, no averaging), 8-bit RGB PNG, then a Base64 data URL. Pure functions,
// any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "platform/screen_capture.h"

namespace orvane::screen {

inline constexpr int kTargetWidth = 1024;
inline constexpr std::string_view kPngDataUrlPrefix = "data:image/png;base64,";

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, rows top-down
};

// max(1, ⌈width / 1024⌉)
int reduction_factor(int width);
// ⌊width / f⌋ × ⌊height / f⌋, pixel (x, y) taken from (x·f, y·f); the fourth byte is dropped.
RgbImage reduce_to_rgb(const platform::ScreenPixels& pixels);
// PNG, 8-bit RGB, not interlaced. The error is libpng's text.
Result<std::string> encode_png(const RgbImage& image);
// The 64-bit FNV-1a hash of the bytes (the screen answer cache's key).
std::uint64_t fnv1a(std::string_view bytes);

using CaptureScreen = std::function<Result<platform::ScreenPixels>()>;
// Captures, reduces and encodes: "data:image/png;base64,{base64}".
Result<std::string> capture_data_url(const CaptureScreen& capture);

}  // namespace orvane::screen
