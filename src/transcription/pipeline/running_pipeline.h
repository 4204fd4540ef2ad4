#pragma once
// What the live session controller holds while a session is active or paused: the running
// transcription pipeline, seen through the four operations the controller needs. The pipeline
// module implements it; tests of the controller pass a double.
//
// Threads and locks: every call comes from the thread that runs a session operation, with the
// session lock and the pipeline lock held (lock order session → question tracker → pipeline →
// database). shutdown() blocks until every pipeline thread has ended.
#include <cstdint>
#include <memory>

#include "audio/capture/types.h"
#include "core/error.h"

namespace orvane::transcription {

// What a session records: an interview (system audio, optionally the microphone) or a practice
// answer (the microphone only). The session controller and the pipeline it starts share it.
enum class SessionMode { Live, Practice };

// How one capture source of a running pipeline is doing.
enum class CaptureState { Off, Active, Failed, Unavailable };

constexpr const char* to_text(CaptureState state) {
  switch (state) {
    case CaptureState::Off:
      return "off";
    case CaptureState::Active:
      return "active";
    case CaptureState::Failed:
      return "failed";
    case CaptureState::Unavailable:
      return "unavailable";
  }
  return "off";
}

class RunningPipeline {
 public:
  virtual ~RunningPipeline() = default;
  // Stops capture and waits until each source has flushed its last segment; workers keep running.
  virtual void pause_capture() = 0;
  // Starts capture again with the requests and parameters kept from the start; segment times
  // continue from `time_offset_ms` of active session time.
  virtual Status resume_capture(std::int64_t time_offset_ms) = 0;
  virtual CaptureState capture_state(audio::SourceKind kind) const = 0;
  // Stops capture and the workers. With `discard` false every queued segment is still transcribed
  // and stored first; with true queued work is dropped. Returns when every thread has ended.
  virtual void shutdown(bool discard) = 0;
};

}  // namespace orvane::transcription
