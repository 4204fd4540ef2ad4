// The console's stop requests (Ctrl+C, Ctrl+Break, the console closing, log-off, shut-down) taken
// with SetConsoleCtrlHandler. The handler runs on a thread the system starts; it only signals the
// waiting thread. For the console closing, log-off and shut-down the system ends the process once
// the handler returns, so there it waits (briefly) until the program has let the facility go.
#include <windows.h>

#include <atomic>

#include "platform/termination_signals.h"

namespace orvane::platform {
namespace {

class ConsoleStop;
std::atomic<ConsoleStop*> current{nullptr};

// How long a closing console waits for the program's exit; the system allows about 5 s in all.
constexpr DWORD kExitGraceMs = 4500;

class ConsoleStop final : public TerminationSignals {
 public:
  ConsoleStop()
      : stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        finished_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    current.store(this);
    SetConsoleCtrlHandler(&ConsoleStop::handler, TRUE);
  }

  ~ConsoleStop() override {
    SetConsoleCtrlHandler(&ConsoleStop::handler, FALSE);
    current.store(nullptr);
    SetEvent(finished_);
  }

  bool wait() override {
    HANDLE events[] = {release_, stop_};
    DWORD which = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (which == WAIT_OBJECT_0) return false;
    // A stop request is taken once; the next wait blocks again.
    ResetEvent(stop_);
    return WaitForSingleObject(release_, 0) != WAIT_OBJECT_0;
  }

  void release() override { SetEvent(release_); }

 private:
  static BOOL WINAPI handler(DWORD type) {
    ConsoleStop* self = current.load();
    if (!self) return FALSE;
    SetEvent(self->stop_);
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) {
      HANDLE finished = self->finished_;
      WaitForSingleObject(finished, kExitGraceMs);
    }
    return TRUE;
  }

  // Never closed: a handler thread that read `current` just before we let go may still use them.
  // One facility is made per process.
  HANDLE stop_;
  HANDLE release_;
  HANDLE finished_;
};

}  // namespace

std::unique_ptr<TerminationSignals> take_termination_signals() { return std::make_unique<ConsoleStop>(); }

}  // namespace orvane::platform
