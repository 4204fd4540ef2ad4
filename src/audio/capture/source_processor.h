#pragma once
// The work of one processing thread, without the thread: 16 kHz conversion, loudness metering with
// rate-limited level events, follower gating, segmentation and the end-of-stream flush. Time is
// passed in so tests and benchmarks control it.
#include <atomic>
#include <chrono>
#include <memory>
#include <span>
#include <vector>

#include "audio/capture/capture_sink.h"
#include "audio/capture/resampler.h"
#include "audio/capture/segmenter.h"

namespace orvane::audio {

enum class LinkRole { None, Leader, Follower };

class SourceProcessor {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kLevelInterval = std::chrono::milliseconds(220);

  struct Config {
    SourceKind kind = SourceKind::Microphone;
    double device_rate = kTargetRate;
    SegmenterParams params;
    LinkRole role = LinkRole::None;
    // Shared by the leader (writes) and the follower (reads) of one capture run.
    std::shared_ptr<std::atomic<bool>> system_speech;
    std::int64_t time_offset_ms = 0;
  };

  SourceProcessor(Config config, CaptureSink& sink, Clock::time_point start);

  // One chunk of mono samples at the device rate.
  void on_samples(std::span<const float> mono, Clock::time_point now);
  // The stream failed: announces it. The caller then ends the stream with on_end().
  void on_stream_error(std::string_view error);
  // The stream ended: flushes the segment in progress as final and reports silence.
  void on_end();

  const Segmenter& segmenter() const { return segmenter_; }

 private:
  void submit(std::vector<Segmenter::Piece>& pieces, bool final);

  Config config_;
  CaptureSink& sink_;
  Resampler resampler_;
  Segmenter segmenter_;
  std::vector<float> resampled_;
  std::vector<Segmenter::Piece> pieces_;
  float peak_ = 0.0f;
  Clock::time_point last_level_;
};

}  // namespace orvane::audio
