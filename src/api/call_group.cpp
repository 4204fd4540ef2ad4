/*
 * Registers wake callbacks under tickets in a mutex-guarded map; abandon flags the group and runs
 * each one still registered.
 */
#include "api/call_group.h"

namespace orvane::api {

void CallGroup::abandon() {
  std::lock_guard lock(mutex_);
  abandoned_.store(true, std::memory_order_release);
  for (auto& [ticket, wake] : waiting_) wake();
}

std::optional<CallGroup::Ticket> CallGroup::watch(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  // Checked under the lock, so no callback registered here can miss abandon's wake-up.
  if (abandoned()) return std::nullopt;
  Ticket ticket = next_++;
  waiting_.emplace(ticket, std::move(wake));
  return ticket;
}

void CallGroup::unwatch(Ticket ticket) {
  std::lock_guard lock(mutex_);
  waiting_.erase(ticket);
}

}  // namespace orvane::api
