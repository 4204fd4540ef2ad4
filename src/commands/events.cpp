/*
 * Keeps a mutex-guarded list of listeners and calls each, in the order added, for every emitted
 * event.
 */
#include "commands/events.h"

namespace orvane::commands {

void EventEmitter::add_listener(Listener listener) {
  std::lock_guard lock(mutex_);
  listeners_.push_back(std::move(listener));
}

void EventEmitter::emit(const std::string& name, const Json& payload) const {
  std::vector<Listener> listeners;
  {
    std::lock_guard lock(mutex_);
    // Listeners are copied under the lock, so they run unlocked.
    listeners = listeners_;
  }
  for (auto& listener : listeners) listener(name, payload);
}

void emit_app_notice(const EventEmitter& events, const std::string& text) { events.emit("app-notice", text); }

}  // namespace orvane::commands
