#pragma once
// An opener that records the addresses it was asked to open instead of starting a browser.
#include <mutex>
#include <string>
#include <vector>

#include "platform/opener.h"

namespace orvane::test {

class RecordingOpener final : public platform::Opener {
 public:
  Status open_uri(std::string_view uri) override {
    std::lock_guard lock(mutex_);
    opened_.emplace_back(uri);
    if (fails) return fail("no browser here");
    return {};
  }
  std::vector<std::string> opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
  }
  bool fails = false;  // set before use

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
};

}  // namespace orvane::test
