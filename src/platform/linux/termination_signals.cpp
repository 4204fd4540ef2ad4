// SIGINT and SIGTERM blocked in every thread and taken with sigwait by the waiting one.
#include "platform/termination_signals.h"

#include <pthread.h>

#include <csignal>
#include <mutex>
#include <optional>

namespace orvane::platform {
namespace {

class SignalWait final : public TerminationSignals {
 public:
  SignalWait() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
  }

  bool wait() override {
    {
      std::lock_guard lock(mutex_);
      if (released_) return false;
      waiter_ = pthread_self();
    }
    int received = 0;
    sigwait(&signals_, &received);
    std::lock_guard lock(mutex_);
    waiter_.reset();
    return !released_;
  }

  void release() override {
    std::lock_guard lock(mutex_);
    if (released_) return;
    released_ = true;
    // The signal stays pending on the waiting thread until its sigwait takes it.
    if (waiter_) pthread_kill(*waiter_, SIGTERM);
  }

 private:
  sigset_t signals_{};
  std::mutex mutex_;
  bool released_ = false;
  std::optional<pthread_t> waiter_;
};

}  // namespace

std::unique_ptr<TerminationSignals> take_termination_signals() { return std::make_unique<SignalWait>(); }

}  // namespace orvane::platform
