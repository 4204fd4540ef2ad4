#pragma once
// The OS asking the process to stop (Linux: SIGINT and SIGTERM), taken as a request the program
// handles in its own time, so the exit runs its normal course.
//
// Threads: make it on the main thread before any other thread starts (on Linux the signals are
// blocked for the threads started afterwards, so only wait() takes them). wait() from one thread;
// release() from any thread, any number of times.
#include <memory>

namespace orvane::platform {

class TerminationSignals {
 public:
  virtual ~TerminationSignals() = default;
  // Blocks until the OS asks the process to stop (true) or release() is called (false).
  virtual bool wait() = 0;
  // Ends wait(), now or when it's next called.
  virtual void release() = 0;
};

std::unique_ptr<TerminationSignals> take_termination_signals();

}  // namespace orvane::platform
