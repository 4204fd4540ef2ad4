/*
 * Switches the calling thread to per-monitor DPI awareness and back, looking up the system call at
 * run time so systems without it skip the switch.
 */
#include "platform/windows/dpi_awareness.h"

#include <windows.h>

namespace orvane::platform::win {
namespace {

// SetThreadDpiAwarenessContext arrived in Windows 10 (1607): looked up at run time.
using SetContext = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
SetContext set_context() {
  static const auto function = reinterpret_cast<SetContext>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
  return function;
}

}  // namespace

void* make_thread_per_monitor_dpi_aware() {
  auto set = set_context();
  if (!set) return nullptr;
  DPI_AWARENESS_CONTEXT previous = set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  // Where the v2 context is rejected (null), the first per-monitor version is tried; if both fail,
  // null is returned and restore_thread_dpi_awareness then does nothing.
  if (!previous) previous = set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
  return previous;
}

void restore_thread_dpi_awareness(void* previous) {
  if (auto set = set_context(); set && previous) set(static_cast<DPI_AWARENESS_CONTEXT>(previous));
}

}  // namespace orvane::platform::win
