#pragma once
// The GTK main loop as the main thread: posted tasks run from the default main context, in order.
#include <thread>

#include "core/executors.h"

namespace orvane::desktop {

class GtkMainThread final : public MainThread {
 public:
  // Construct on the thread that runs gtk_main().
  GtkMainThread() : owner_(std::this_thread::get_id()) {}
  void post(Task task) override;
  bool is_current() const override { return std::this_thread::get_id() == owner_; }

 private:
  std::thread::id owner_;
};

}  // namespace orvane::desktop
