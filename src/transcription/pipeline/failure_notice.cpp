/*
 * Deduplicates failure announcements: failed logs every message but announces only one that
 * differs from the last announced, and succeeded clears that memory.
 */
#include "transcription/pipeline/failure_notice.h"

#include "core/logging.h"

namespace orvane::transcription::pipeline {

void FailureNotice::failed(std::string_view message) {
  std::lock_guard lock(mutex_);
  log::warn(log::kPipeline, "Cloud transcription failed: " + std::string(message));
  // A repeat is still logged above, but it is not announced.
  if (message == last_announced_) return;
  last_announced_ = message;
  announce_(message);
}

void FailureNotice::succeeded() {
  std::lock_guard lock(mutex_);
  last_announced_.clear();
}

}  // namespace orvane::transcription::pipeline
