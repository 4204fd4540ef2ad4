#pragma once
// A set of service calls that can be abandoned together, without touching anybody else's calls:
// a transcription pipeline that gives up on its backlog ends its own requests in flight at once,
// while answer requests and page calls go on.
//
// Threads: any. The mutex is held only to add or remove a waiting call and to wake them; waking
// runs callbacks that must not block (the HTTP agent's poll wake-up).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace orvane::api {

class CallGroup {
 public:
  using Ticket = std::uint64_t;

  // Every call of the group in flight ends at once as abandoned, and so does every later call.
  void abandon();
  bool abandoned() const { return abandoned_.load(std::memory_order_acquire); }

  // For the HTTP agent: `wake` is run once if the group is abandoned while the call waits. None
  // when the group has already been abandoned (the call should not start).
  std::optional<Ticket> watch(std::function<void()> wake);
  void unwatch(Ticket ticket);

 private:
  std::atomic<bool> abandoned_ = false;
  std::mutex mutex_;
  Ticket next_ = 0;
  std::map<Ticket, std::function<void()>> waiting_;
};

}  // namespace orvane::api
