#pragma once
// The pipeline's bounded queue of speech segments: many producers (the capture processing
// threads), many consumers (the transcription workers). Offering never waits for a consumer; a
// final segment may wait a bounded time for room. Closing wakes every consumer; they drain what is
// left and then get nothing.
//
// Threads and locks: every member may be called from any thread. One internal mutex, held only to
// move a segment in or out; never held while a caller transcribes or stores.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "audio/capture/types.h"

namespace orvane::transcription::pipeline {

class SegmentQueue {
 public:
  explicit SegmentQueue(std::size_t capacity) : capacity_(capacity) {}

  // False when the queue is full or closed.
  bool try_push(audio::SpeechSegment& segment);
  // Waits up to `limit` for room; false when none came or the queue is closed.
  bool push_within(audio::SpeechSegment& segment, std::chrono::milliseconds limit);
  // The oldest segment, waiting as long as needed; none once the queue is closed and empty.
  std::optional<audio::SpeechSegment> pop();
  void close();

 private:
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable has_room_, has_segment_;
  std::deque<audio::SpeechSegment> segments_;
  bool closed_ = false;
};

}  // namespace orvane::transcription::pipeline
