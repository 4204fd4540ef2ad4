#pragma once
// Window operations belong to the main thread; a caller on another thread hands them over and waits.
#include <future>
#include <type_traits>

#include "core/executors.h"
#include "windows/window_commands.h"

namespace orvane::app {

// Runs a window operation on the main thread and waits for it; for "pool" and "session" commands
// and worker threads only. On the main thread itself, or without one (tests), it runs at once.
template <class F>
auto on_main_and_wait(const WindowPieces& pieces, F fn) -> decltype(fn()) {
  if (!pieces.main_thread || pieces.main_thread->is_current()) return fn();
  std::promise<decltype(fn())> done;
  auto result = done.get_future();
  pieces.main_thread->post([&] {
    if constexpr (std::is_void_v<decltype(fn())>) {
      fn();
      done.set_value();
    } else {
      done.set_value(fn());
    }
  });
  return result.get();
}

}  // namespace orvane::app
