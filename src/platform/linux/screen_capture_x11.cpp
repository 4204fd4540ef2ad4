// Screen capture on X11: XGetImage of the root window on a private display connection. X errors
// (BadMatch when the root can't be read) of that connection are caught by a trap around the read
// and kept for the message.
// Ours first: Xlib defines Status as a macro.
#include "platform/screen_capture.h"
#include "platform/linux/x11_error_trap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fmt/format.h>

#include <cstring>
#include <memory>
#include <string>

namespace orvane::platform {
namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// The least significant bit of a colour mask, to move that channel down to one byte.
int shift_of(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

ScreenPixels to_bgrx(const XImage& image) {
  ScreenPixels pixels{image.width, image.height, {}};
  pixels.bgrx.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 4;
  bool plain_bgrx = image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xff0000 &&
                    image.green_mask == 0xff00 && image.blue_mask == 0xff;
  if (plain_bgrx) {
    for (int y = 0; y < image.height; ++y)
      std::memcpy(pixels.bgrx.data() + y * row_bytes,
                  image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line, row_bytes);
    return pixels;
  }
  // Any other layout goes through Xlib's own pixel reader.
  int r = shift_of(image.red_mask), g = shift_of(image.green_mask), b = shift_of(image.blue_mask);
  auto* img = const_cast<XImage*>(&image);
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* out = pixels.bgrx.data() + y * row_bytes;
    for (int x = 0; x < image.width; ++x, out += 4) {
      unsigned long p = XGetPixel(img, x, y);
      out[0] = static_cast<std::uint8_t>((p & image.blue_mask) >> b);
      out[1] = static_cast<std::uint8_t>((p & image.green_mask) >> g);
      out[2] = static_cast<std::uint8_t>((p & image.red_mask) >> r);
      out[3] = 0;
    }
  }
  return pixels;
}

}  // namespace

Result<ScreenPixels> capture_primary_screen() {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return fail(std::string(kNoScreenAccessMessage));
  int screen = DefaultScreen(display.get());
  int width = DisplayWidth(display.get(), screen);
  int height = DisplayHeight(display.get(), screen);
  if (width < 1 || height < 1) return fail(std::string(kNoScreenSizeMessage));

  std::unique_ptr<XImage, ImageDestroyer> image;
  std::string error;
  {
    X11ErrorTrap trap(display.get());
    image.reset(XGetImage(display.get(), RootWindow(display.get(), screen), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), AllPlanes, ZPixmap));
    XSync(display.get(), False);
    error = trap.first_error_text();
  }
  if (!image || !error.empty())
    return fail(fmt::format("Screen capture XGetImage failed: {}", error.empty() ? "no image" : error));
  if (image->width != width || image->height != height || image->bits_per_pixel < 8 || !image->data)
    return fail(std::string(kNoScreenPixelsMessage));
  return to_bgrx(*image);
}

}  // namespace orvane::platform
