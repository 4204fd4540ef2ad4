#pragma once
// Backend → page events. emit() may be called from any thread and never waits for the pages;
// each host adds one listener that forwards to every window it has.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/json.h"

namespace orvane::commands {

class EventEmitter {
 public:
  using Listener = std::function<void(const std::string& name, const Json& payload)>;

  void add_listener(Listener listener);
  void emit(const std::string& name, const Json& payload) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Listener> listeners_;
};

// "app-notice" with a plain text, to every window. Any thread.
void emit_app_notice(const EventEmitter& events, const std::string& text);

}  // namespace orvane::commands
