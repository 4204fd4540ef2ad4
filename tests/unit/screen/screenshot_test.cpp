/*
 * Checks the screenshot path: reduce_to_rgb shrinks a BGRX display image by the whole factor that
 * reduction_factor picks from its width, keeping every factor-th pixel and reordering the bytes to
 * RGB. capture_data_url runs a capture callback and turns its pixels into a base64 PNG data URL,
 * or passes the callback's error on unchanged. The display pixels encode their own coordinates, so
 * reading one output pixel shows which source pixel was sampled. fnv1a is pinned to fixed 64-bit
 * hash values.
 */
#include "screen/screenshot.h"

#include <gtest/gtest.h>

#include "core/base64.h"

namespace orvane::screen {
namespace {

// Each display pixel says where it is: blue = x, green = y (low bytes), red = 7.
platform::ScreenPixels numbered_display(int width, int height) {
  // Four bytes per pixel. The size_t cast comes before the multiply, so the byte count is not
  // computed in int.
  platform::ScreenPixels pixels{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      auto* p = &pixels.bgrx[(std::size_t(y) * width + x) * 4];
      // Coordinates keep only their low byte (x = 1918 stores 126), so the checks below truncate
      // their expected values the same way.
      p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = 7, p[3] = 0xEE;
    }
  return pixels;
}

TEST(Screenshot, DisplayIsReducedByAWholeFactorTakingEveryFthPixel) {
  struct Case {
    int width, height, factor, out_width, out_height;
  };
  // Output size is the integer quotient: 2560 / 3 = 853 and 1025 / 2 = 512, so a partial last
  // column or row is dropped.
  for (const auto& c : std::vector<Case>{{1920, 1080, 2, 960, 540},
                                         {1024, 768, 1, 1024, 768},
                                         {3840, 2160, 4, 960, 540},
                                         {2560, 1440, 3, 853, 480},
                                         {1025, 10, 2, 512, 5}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(reduction_factor(c.width), c.factor);
    auto image = reduce_to_rgb(numbered_display(c.width, c.height));
    ASSERT_EQ(image.width, c.out_width);
    ASSERT_EQ(image.height, c.out_height);
    ASSERT_EQ(image.rgb.size(), std::size_t(c.out_width) * c.out_height * 3);
    // Pixel (x, y) is display pixel (x·f, y·f), as red, green, blue.
    int x = c.out_width - 1, y = c.out_height - 1;
    const auto* p = &image.rgb[(std::size_t(y) * c.out_width + x) * 3];
    EXPECT_EQ(p[0], 7);
    EXPECT_EQ(p[1], static_cast<std::uint8_t>(y * c.factor));
    EXPECT_EQ(p[2], static_cast<std::uint8_t>(x * c.factor));
  }
}

TEST(Screenshot, CaptureBecomesAPngDataUrlOrPassesTheFailureOn) {
  auto url = capture_data_url([] { return Result<platform::ScreenPixels>(numbered_display(64, 48)); });
  ASSERT_TRUE(url) << url.error().message();
  // rfind with position 0 checks only for a match at the start, which makes it a starts-with test.
  ASSERT_EQ(url->rfind("data:image/png;base64,", 0), 0u);
  // 22 is the length of the "data:image/png;base64," prefix.
  auto png = base64::decode(std::string_view(*url).substr(22));
  ASSERT_TRUE(png);
  // The standard eight-byte PNG signature. The chunk type sits at offset 12, after the four-byte
  // length of the first chunk.
  EXPECT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png->substr(12, 4), "IHDR");
  // Width, height, bit depth 8, colour type 2 (RGB), not interlaced.
  EXPECT_EQ(png->substr(16, 13), std::string("\0\0\0\x40\0\0\0\x30\x08\x02\0\0\0", 13));

  // The callback's error must come back with its message intact, not be wrapped.
  auto failed =
      capture_data_url([]() -> Result<platform::ScreenPixels> { return fail("Failed to extract screen pixels."); });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "Failed to extract screen pixels.");
}

// With no input, FNV-1a returns its 64-bit offset basis unchanged.
TEST(Screenshot, Fnv1aMatchesTheReferenceValues) {
  EXPECT_EQ(fnv1a(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(fnv1a("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(fnv1a("foobar"), 0x85944171f73967e8ULL);
}

}  // namespace
}  // namespace orvane::screen
