// The real capture of the X display: a window of a known colour shows up where it was mapped, and
// a display that can't be reached gives its sentence.
#include "platform/screen_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/screen_metrics.h"
#include "screen/screenshot.h"

// Last: Xlib defines Status as a macro.
#include <X11/Xlib.h>

namespace orvane {
namespace {

TEST(ScreenCapture, ReadsThePrimaryDisplayWithAWindowOnIt) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "no X display (run under scripts/test-env)";
  int screen = DefaultScreen(display);
  XColor red{};
  red.red = 0xffff;
  ASSERT_TRUE(XAllocColor(display, DefaultColormap(display, screen), &red));
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 40, 30, 200, 100, 0, 0, red.pixel);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // placed where asked, whatever window manager runs
  XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
  XMapRaised(display, window);
  XSync(display, False);

  // The server paints the background on map; poll briefly rather than assume when.
  Result<platform::ScreenPixels> pixels;
  const std::uint8_t* p = nullptr;
  for (int attempt = 0; attempt < 50; ++attempt) {
    pixels = platform::capture_primary_screen();
    ASSERT_TRUE(pixels) << pixels.error().message();
    p = &pixels->bgrx[(std::size_t(80) * pixels->width + 140) * 4];
    if (p[2] == 0xff && p[1] == 0 && p[0] == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  auto size = platform::primary_screen_size();
  ASSERT_TRUE(size);
  EXPECT_EQ(pixels->width, size->width);
  EXPECT_EQ(pixels->height, size->height);
  EXPECT_EQ(pixels->bgrx.size(), std::size_t(size->width) * size->height * 4);
  EXPECT_EQ((std::array{p[0], p[1], p[2]}), (std::array<std::uint8_t, 3>{0, 0, 0xff}));

  auto url = screen::capture_data_url(platform::capture_primary_screen);
  EXPECT_TRUE(url) << url.error().message();
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

TEST(ScreenCapture, NoDisplayGivesItsSentence) {
  const char* saved = std::getenv("DISPLAY");
  std::string previous = saved ? saved : "";
  setenv("DISPLAY", ":12345", 1);
  auto pixels = platform::capture_primary_screen();
  if (saved) setenv("DISPLAY", previous.c_str(), 1);
  ASSERT_FALSE(pixels);
  EXPECT_EQ(pixels.error().message(), "Could not access screen device context.");
}

}  // namespace
}  // namespace orvane
