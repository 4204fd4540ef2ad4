#pragma once
// Fans backend events out to every open Server-Sent Events connection. Each connection has its own
// bounded queue; emit() never waits for a slow page (a full queue drops the oldest event).
// Thread-safe.
#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/json.h"

namespace orvane::browser_host {

class EventStream {
 public:
  struct Subscriber {
    std::string window;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::string> frames;
    bool closed = false;
  };

  std::shared_ptr<Subscriber> subscribe(std::string window);
  void unsubscribe(const std::shared_ptr<Subscriber>& subscriber);
  // Formats the event once as an SSE frame (see json_text) and queues it for every subscriber.
  void publish(const std::string& name, const Json& payload);
  // Waits up to timeout for the next frame; nullopt on time-out or close.
  static std::optional<std::string> next(Subscriber& subscriber, std::chrono::milliseconds timeout);
  void close_all();

 private:
  static constexpr std::size_t kMaxQueued = 1000;
  std::mutex mutex_;
  std::list<std::shared_ptr<Subscriber>> subscribers_;
};

}  // namespace orvane::browser_host
