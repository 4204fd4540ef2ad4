/*
 * Queues backend events per subscriber: publish() formats one SSE frame and appends it to each
 * subscriber's deque under that subscriber's mutex, and next() waits on that subscriber's
 * condition variable. close_all() marks subscribers closed so waiting readers return nullopt.
 * mutex_ guards list membership and is always taken before a subscriber's mutex.
 */
#include "hosts/browser/event_stream.h"

#include <algorithm>

namespace orvane::browser_host {

std::shared_ptr<EventStream::Subscriber> EventStream::subscribe(std::string window) {
  auto subscriber = std::make_shared<Subscriber>();
  subscriber->window = std::move(window);
  std::lock_guard lock(mutex_);
  subscribers_.push_back(subscriber);
  return subscriber;
}

void EventStream::unsubscribe(const std::shared_ptr<Subscriber>& subscriber) {
  std::lock_guard lock(mutex_);
  subscribers_.remove(subscriber);
}

void EventStream::publish(const std::string& name, const Json& payload) {
  std::string frame = "event: " + name + "\ndata: " + json_text(payload) + "\n\n";
  std::lock_guard lock(mutex_);
  for (auto& subscriber : subscribers_) {
    {
      std::lock_guard sub_lock(subscriber->mutex);
      // At 1000 queued frames the oldest is dropped, so a page that stops reading loses early
      // events instead of blocking publish.
      if (subscriber->frames.size() >= kMaxQueued) subscriber->frames.pop_front();
      subscriber->frames.push_back(frame);
    }
    subscriber->wake.notify_one();
  }
}

std::optional<std::string> EventStream::next(Subscriber& subscriber, std::chrono::milliseconds timeout) {
  std::unique_lock lock(subscriber.mutex);
  subscriber.wake.wait_for(lock, timeout, [&] { return subscriber.closed || !subscriber.frames.empty(); });
  // Closed wins over pending frames: once close_all has run, frames still queued are never
  // returned.
  if (subscriber.closed || subscriber.frames.empty()) return std::nullopt;
  auto frame = std::move(subscriber.frames.front());
  subscriber.frames.pop_front();
  return frame;
}

void EventStream::close_all() {
  std::lock_guard lock(mutex_);
  for (auto& subscriber : subscribers_) {
    {
      std::lock_guard sub_lock(subscriber->mutex);
      subscriber->closed = true;
    }
    subscriber->wake.notify_all();
  }
}

}  // namespace orvane::browser_host
