#pragma once
// The GTK main loop as the main thread: posted tasks run from the default main context, in order.
// After close() (on the main thread) queued tasks are dropped unrun and later posts are ignored.
#include <atomic>
#include <memory>
#include <thread>

#include "core/executors.h"

namespace orvane::desktop {

class GtkMainThread final : public MainThread {
 public:
  // Construct on the thread that runs gtk_main().
  GtkMainThread() : owner_(std::this_thread::get_id()) {}
  void post(Task task) override;
  bool is_current() const override { return std::this_thread::get_id() == owner_; }
  // Turns the main context (as gtk_main would) until `work`, run on a helper thread, has ended.
  // On the main thread, after gtk_main() has returned.
  void serve_until_done(Task work) override;
  void close() override;

 private:
  std::thread::id owner_;
  // Shared with every queued task, which may still sit in the main context after this is gone.
  std::shared_ptr<std::atomic<bool>> closed_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace orvane::desktop
