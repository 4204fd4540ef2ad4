#include <gtest/gtest.h>

#include <windows.h>

#include "platform/capture_affinity.h"
#include "platform/screen_capture.h"
#include "platform/screen_metrics.h"
#include "platform/windows/window_labels.h"
#include "window_fixture.h"

using namespace orvane;

TEST(ScreenMetrics, ThePrimaryScreenInPhysicalPixels) {
  auto size = platform::primary_screen_size();
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(size->height, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GE(size->width, 1);
  EXPECT_GE(size->height, 1);
}

// A window of a known colour in the top-left corner shows up in the copy at its place, as blue,
// green, red bytes; the copy covers the whole primary screen.
TEST(ScreenCapture, CopiesThePrimaryScreenWithAWindowsPixelsInPlace) {
  test::TestWindow window(L"Orvane capture test", 0, 0, 120, 80, RGB(200, 40, 90), WS_EX_TOPMOST);
  ASSERT_NE(window.get(), nullptr);
  auto pixels = platform::capture_primary_screen();
  ASSERT_TRUE(pixels) << pixels.error().message();
  EXPECT_EQ(pixels->width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(pixels->height, GetSystemMetrics(SM_CYSCREEN));
  ASSERT_EQ(pixels->bgrx.size(), static_cast<std::size_t>(pixels->width) * pixels->height * 4);
  for (auto [x, y] : {std::pair{5, 5}, std::pair{60, 40}, std::pair{115, 75}}) {
    const std::uint8_t* p = &pixels->bgrx[(static_cast<std::size_t>(y) * pixels->width + x) * 4];
    EXPECT_EQ(p[0], 90) << x << "," << y;
    EXPECT_EQ(p[1], 40) << x << "," << y;
    EXPECT_EQ(p[2], 200) << x << "," << y;
  }
  // Outside the window the screen is something else.
  const std::uint8_t* outside = &pixels->bgrx[(static_cast<std::size_t>(200) * pixels->width + 300) * 4];
  EXPECT_FALSE(outside[0] == 90 && outside[1] == 40 && outside[2] == 200);
}

// Wine's SetWindowDisplayAffinity is a stub that fails; real Windows (build 19041 or later) reads
// back what was set. Either way the outcome is reported, never assumed.
TEST(CaptureAffinity, SetAndReadBackOrTheSystemsRefusal_OnlyRealWindowsHidesFromCapture) {
  auto affinity = platform::make_capture_affinity();
  EXPECT_FALSE(affinity->unsupported_reason());
  EXPECT_TRUE(affinity->os_build()) << "the registry has the build";

  EXPECT_FALSE(affinity->set_affinity("main", platform::kAffinityExcludeFromCapture)) << "no window has that label";
  EXPECT_FALSE(affinity->read_affinity("main"));

  test::TestWindow window(L"Orvane", 300, 300, 100, 100, RGB(1, 2, 3));
  platform::win::set_window_for_label("main", window.get());
  auto set = affinity->set_affinity("main", platform::kAffinityExcludeFromCapture);
  if (set) {
    auto read = affinity->read_affinity("main");
    ASSERT_TRUE(read) << read.error().message();
    // Builds before 19041 apply the monitor-only mode instead.
    EXPECT_TRUE(*read == platform::kAffinityExcludeFromCapture || *read == platform::kAffinityMonitor) << *read;
  } else {
    EXPECT_FALSE(set.error().message().empty());
  }
  platform::win::set_window_for_label("main", nullptr);
  EXPECT_FALSE(affinity->read_affinity("main"));
}
