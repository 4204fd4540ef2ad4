#pragma once
// Reports transcription failures: every failure is logged, and announced when its message differs
// from the last one announced; a success forgets that message, so a failure that comes back after
// a recovery is announced again.
//
// Threads and locks: called by every worker. One mutex, held around the log line, the
// compare-and-remember and the announcement, so a failure is fully decided before a later success
// can clear it, and announcements come out in the order they were decided.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace orvane::transcription::pipeline {

class FailureNotice {
 public:
  using Announce = std::function<void(std::string_view message)>;
  explicit FailureNotice(Announce announce) : announce_(std::move(announce)) {}

  void failed(std::string_view message);
  void succeeded();

 private:
  const Announce announce_;
  std::mutex mutex_;
  std::string last_announced_;  // empty when none
};

}  // namespace orvane::transcription::pipeline
