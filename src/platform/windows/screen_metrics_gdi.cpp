// The primary display's size in physical pixels (GetSystemMetrics under per-monitor DPI awareness).
#include <windows.h>

#include "platform/screen_metrics.h"
#include "platform/windows/dpi_awareness.h"

namespace orvane::platform {

std::optional<ScreenSize> primary_screen_size() {
  void* previous = win::make_thread_per_monitor_dpi_aware();
  ScreenSize size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  win::restore_thread_dpi_awareness(previous);
  if (size.width < 1 || size.height < 1) return std::nullopt;
  return size;
}

}  // namespace orvane::platform
