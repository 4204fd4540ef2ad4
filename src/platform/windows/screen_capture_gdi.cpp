// The primary display copied with GDI: BitBlt of the screen's device context into a memory bitmap,
// read back top-down as 32-bit BGRX with GetDIBits. Physical pixels (per-monitor DPI aware).
#include <windows.h>

#include <fmt/format.h>

#include "platform/screen_capture.h"
#include "platform/windows/dpi_awareness.h"
#include "platform/windows/win_text.h"

namespace orvane::platform {
namespace {

// Every GDI object of one capture, given back in the reverse order of taking.
struct Capture {
  HDC screen = nullptr;
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  ~Capture() {
    if (previous) SelectObject(memory, previous);
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    if (screen) ReleaseDC(nullptr, screen);
  }
};

Result<ScreenPixels> capture(int width, int height) {
  Capture c;
  c.screen = GetDC(nullptr);
  if (!c.screen) return fail(std::string(kNoScreenAccessMessage));
  c.memory = CreateCompatibleDC(c.screen);
  c.bitmap = c.memory ? CreateCompatibleBitmap(c.screen, width, height) : nullptr;
  if (!c.bitmap) return fail(std::string(kNoScreenAccessMessage));
  c.previous = SelectObject(c.memory, c.bitmap);
  if (!BitBlt(c.memory, 0, 0, width, height, c.screen, 0, 0, SRCCOPY))
    return fail(fmt::format("Screen capture BitBlt failed: {}", win::last_error_text()));

  // The bitmap must not be selected into a context while GetDIBits reads it.
  SelectObject(c.memory, c.previous);
  c.previous = nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  ScreenPixels pixels{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  int lines = GetDIBits(c.memory, c.bitmap, 0, static_cast<UINT>(height), pixels.bgrx.data(), &info, DIB_RGB_COLORS);
  if (lines == 0) return fail(std::string(kNoScreenPixelsMessage));
  return pixels;
}

}  // namespace

Result<ScreenPixels> capture_primary_screen() {
  void* previous = win::make_thread_per_monitor_dpi_aware();
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  Result<ScreenPixels> result = fail(std::string(kNoScreenSizeMessage));
  if (width >= 1 && height >= 1) result = capture(width, height);
  win::restore_thread_dpi_awareness(previous);
  return result;
}

}  // namespace orvane::platform
