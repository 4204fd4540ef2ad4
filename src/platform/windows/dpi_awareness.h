#pragma once
// Per-monitor DPI awareness for the calling thread, so screen sizes and captures are in physical
// pixels whatever the monitors' scaling. The programs' manifest asks the same for the process;
// this covers threads of programs without it (and systems that ignore the manifest entry).
namespace orvane::platform::win {

// Sets per-monitor (v2) awareness on this thread where the system has it; older systems keep the
// process's setting. Returns an opaque value for restore_thread_dpi_awareness.
void* make_thread_per_monitor_dpi_aware();
void restore_thread_dpi_awareness(void* previous);

}  // namespace orvane::platform::win
