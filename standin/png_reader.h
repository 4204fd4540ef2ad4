#pragma once
// The size of a PNG picture, read by decoding it whole (a header alone doesn't prove the picture
// is readable), as the service checks a screenshot.
#include <expected>
#include <string>
#include <string_view>

namespace orvane::standin {

struct PngSize {
  int width = 0;
  int height = 0;
  bool rgb8 = false;  // 8-bit RGB without alpha
};

std::expected<PngSize, std::string> read_png_size(std::string_view bytes);

}  // namespace orvane::standin
