#pragma once
// What capture hands its results to: the transcription pipeline implements this.
//
// Both calls come from a source's processing thread ("process-{source}"), possibly from two such
// threads at once, and from the thread running start_capture (sourceFailed at start).
#include <string_view>

#include "audio/capture/types.h"
#include "core/json.h"

namespace orvane::audio {

inline constexpr std::string_view kPipelineEvent = "pipeline-event";

class CaptureSink {
 public:
  virtual ~CaptureSink() = default;
  // One finished segment; its times already include the run's time offset. `final` marks the
  // segments flushed when the stream ends. A normal segment must be taken without blocking.
  virtual void submit_segment(SpeechSegment segment, bool final) = 0;
  // An event for every window; capture sends "pipeline-event" with the kinds "level" and
  // "sourceFailed" (the payload's first key is "kind").
  virtual void emit(std::string_view event, const OrderedJson& payload) = 0;
};

OrderedJson level_event(SourceKind source, float rms);
OrderedJson source_failed_event(SourceKind source, std::string_view message);

}  // namespace orvane::audio
