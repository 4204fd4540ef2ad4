#pragma once
// Starting and stopping capture sources. Each started source runs a capture thread
// ("capture-{source}", owns the stream, waits for the stop signal), the audio layer's stream
// thread (converts and queues samples, never blocks) and a processing thread ("process-{source}",
// resamples, meters, segments and hands results to the CaptureSink).
//
// Threads and locks: start_capture and stop_capture run on the caller's thread and block it (up to
// the ready limit per source, or until the source threads end). CaptureSources is not locked here;
// its owner (the pipeline) serialises both calls under its own lock.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/capture/capture_sink.h"
#include "audio/capture/types.h"
#include "core/error.h"
#include "platform/audio_io.h"

namespace orvane::audio {

inline constexpr std::size_t kChunkQueueCapacity = 200;
inline constexpr auto kReadyLimit = std::chrono::seconds(10);

class StopState;

// The starter's end of a capture thread's stop channel. Destroying it closes the channel, which
// stops the thread as well.
class StopSender {
 public:
  StopSender() = default;
  explicit StopSender(std::shared_ptr<StopState> state) : state_(std::move(state)) {}
  StopSender(StopSender&&) noexcept = default;
  StopSender& operator=(StopSender&& other) noexcept;
  ~StopSender();
  void send();

 private:
  std::shared_ptr<StopState> state_;
};

struct RunningSource {
  SourceKind kind = SourceKind::Microphone;
  std::string device_name;
  std::thread capture_thread;
  std::thread processing_thread;
  StopSender stop;
  std::shared_ptr<std::atomic<std::uint64_t>> dropped_chunks;
  std::shared_ptr<std::atomic<bool>> failed;
};

// The source list and failed kinds a pipeline owns. Destruction stops what is still running.
struct CaptureSources {
  CaptureSources() = default;
  CaptureSources(const CaptureSources&) = delete;
  CaptureSources& operator=(const CaptureSources&) = delete;
  ~CaptureSources();

  std::vector<RunningSource> running;
  std::vector<SourceKind> failed_kinds;
};

struct CaptureOptions {
  std::shared_ptr<platform::AudioHost> host;
  CaptureSink* sink = nullptr;  // must outlive stop_capture
  std::chrono::milliseconds ready_limit = kReadyLimit;
};

// Starts every request in order; one failing source never stops another. Fails only when no
// source runs afterwards (the messages joined by a space) or a processing thread can't be made.
Status start_capture(CaptureSources& sources, const CaptureOptions& options,
                     const std::vector<CaptureRequest>& requests, const SegmenterParams& params, bool link_sources,
                     std::int64_t time_offset_ms);

// Stops every running source, waits until each has flushed its last segment, empties the list.
void stop_capture(CaptureSources& sources);

}  // namespace orvane::audio
