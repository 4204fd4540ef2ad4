/*
 * Resets the shared State, issues and checks tokens, and hands out faults. The _locked methods
 * expect the caller to hold mutex, while take_fault takes the lock itself.
 */
#include "state.h"

#include <fmt/format.h>

namespace orvane::standin {

void State::reset_locked() {
  requests.clear();
  faults.clear();
  accounts.clear();
  sessions.clear();
  links.clear();
  transcripts.clear();
  latest_version = ORVANE_VERSION;
  link_interval = 5;
  link_expires_in = 600;
  career_context.clear();
  career_dna.clear();
  applications.clear();
  resume_scores.clear();
  next_serial = 1;
  connections = 0;
}

std::string State::issue_token_locked(const std::string& email, const std::string& device_name) {
  // Serials restart at 1 on reset, so the first token issued after a reset is "standin-token-1".
  std::string token = fmt::format("standin-token-{}", next_serial++);
  sessions[token] = Session{email, device_name};
  return token;
}

std::optional<std::string> State::email_for_locked(const std::string& authorization) const {
  constexpr std::string_view kPrefix = "Bearer ";
  // The prefix must match exactly at position 0, including case.
  if (authorization.rfind(kPrefix, 0) != 0) return std::nullopt;
  auto it = sessions.find(authorization.substr(kPrefix.size()));
  if (it == sessions.end()) return std::nullopt;
  return it->second.email;
}

std::optional<Fault> State::take_fault(const std::string& method, const std::string& path) {
  std::lock_guard lock(mutex);
  for (auto it = faults.begin(); it != faults.end(); ++it) {
    if (it->path != path || (it->method && *it->method != method)) continue;
    Fault fault = *it;
    // Takes the first match in list order; a fault with times 3 serves three matching requests and
    // is then erased.
    if (--it->times <= 0) faults.erase(it);
    return fault;
  }
  return std::nullopt;
}

}  // namespace orvane::standin
