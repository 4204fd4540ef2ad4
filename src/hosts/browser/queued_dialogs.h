#pragma once
// The browser host shows no dialogs: each open or save dialog takes the next answer a test queued
// (POST /ipc/dialog), or is cancelled when none is queued. The dialogs asked for are kept so tests
// can read what was proposed (GET /ipc/dialog). Thread-safe; `done` runs on the asking thread.
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/file_dialogs.h"

namespace orvane::browser_host {

class QueuedDialogs final : public platform::FileDialogs {
 public:
  // Each answer serves one dialog, in order; nullopt answers it as cancelled.
  void queue(std::vector<std::optional<std::string>> answers);
  void ask(std::string_view window, const platform::FileDialogRequest& request, Done done) override;

  // {"queued": n, "asked": [{"window", "kind": "open"|"save", "defaultName", "filters"}]}
  Json to_json() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::optional<std::string>> answers_;
  Json asked_ = Json::array();
};

}  // namespace orvane::browser_host
