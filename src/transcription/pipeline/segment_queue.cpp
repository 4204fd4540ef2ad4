#include "transcription/pipeline/segment_queue.h"

namespace orvane::transcription::pipeline {

bool SegmentQueue::try_push(audio::SpeechSegment& segment) {
  return push_within(segment, std::chrono::milliseconds(0));
}

bool SegmentQueue::push_within(audio::SpeechSegment& segment, std::chrono::milliseconds limit) {
  {
    std::unique_lock lock(mutex_);
    if (!has_room_.wait_for(lock, limit, [&] { return closed_ || segments_.size() < capacity_; }) || closed_)
      return false;
    segments_.push_back(std::move(segment));
  }
  has_segment_.notify_one();
  return true;
}

std::optional<audio::SpeechSegment> SegmentQueue::pop() {
  std::optional<audio::SpeechSegment> out;
  {
    std::unique_lock lock(mutex_);
    has_segment_.wait(lock, [&] { return closed_ || !segments_.empty(); });
    if (segments_.empty()) return std::nullopt;
    out = std::move(segments_.front());
    segments_.pop_front();
  }
  has_room_.notify_one();
  return out;
}

void SegmentQueue::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  has_room_.notify_all();
  has_segment_.notify_all();
}

}  // namespace orvane::transcription::pipeline
