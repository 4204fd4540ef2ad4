/*
 * Answers file dialogs from a first-in, first-out queue of answers and records every request as
 * JSON. queue() appends answers, ask() records the request and then takes the front answer, and
 * to_json() reports the queue length and the record.
 */
#include "hosts/browser/queued_dialogs.h"

namespace orvane::browser_host {

void QueuedDialogs::queue(std::vector<std::optional<std::string>> answers) {
  std::lock_guard lock(mutex_);
  for (auto& a : answers) answers_.push_back(std::move(a));
}

void QueuedDialogs::ask(std::string_view window, const platform::FileDialogRequest& request, Done done) {
  std::optional<std::string> answer;
  {
    std::lock_guard lock(mutex_);
    Json filters = Json::array();
    for (const auto& f : request.filters) filters.push_back({{"name", f.name}, {"extensions", f.extensions}});
    bool save = request.kind == platform::FileDialogRequest::Kind::Save;
    // Every request is recorded, even when no answer is waiting.
    asked_.push_back({{"window", std::string(window)},
                      {"kind", save ? "save" : "open"},
                      {"defaultName", request.default_name},
                      {"filters", std::move(filters)}});
    // With the queue empty, answer stays nullopt, the same result as a queued cancel.
    if (!answers_.empty()) {
      answer = std::move(answers_.front());
      answers_.pop_front();
    }
  }
  // done runs after the lock is released, so it may call queue or to_json.
  done(std::move(answer));
}

Json QueuedDialogs::to_json() const {
  std::lock_guard lock(mutex_);
  return {{"queued", answers_.size()}, {"asked", asked_}};
}

}  // namespace orvane::browser_host
