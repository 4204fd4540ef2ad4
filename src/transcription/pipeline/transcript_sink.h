#pragma once
// Where the pipeline keeps the speech it accepts: the session's transcript. The session's store
// implements it (session/sessions_store.h), so the pipeline needs nothing above it.
//
// Threads and locks: the pipeline's workers call both operations, several at once, holding none
// of the pipeline's locks. An implementation may take the database lock for one statement, and
// never the session, question tracker or pipeline lock.
#include <cstdint>
#include <optional>
#include <string>

#include "core/error.h"
#include "core/json.h"

namespace orvane::transcription::pipeline {

// A piece of speech the pipeline accepted, times on the session's active-time base.
struct AcceptedSegment {
  std::string id;
  std::string session_id;
  std::string source;  // "microphone" or "systemAudio"
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  std::string text;
  std::optional<double> confidence;
  std::optional<double> no_speech_prob;
  std::int64_t created_at_ms = 0;
};

class TranscriptSink {
 public:
  virtual ~TranscriptSink() = default;
  // Stores the segment, uncorrected, with its session's transcript.
  virtual Status store(const AcceptedSegment& segment) = 0;
  // The record pages see for the segment, as the "segment" event carries it.
  virtual OrderedJson record(const AcceptedSegment& segment) const = 0;
};

}  // namespace orvane::transcription::pipeline
