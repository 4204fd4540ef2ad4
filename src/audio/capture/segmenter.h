#pragma once
// Energy-based voice-activity segmenter on 16 kHz mono: 30 ms frames, an adaptive noise floor,
// 210 ms of pre-roll, a hangover that ends a segment keeping 150 ms of its trailing silence, and a
// split of long speech with 300 ms of overlap. Not thread-safe; one per processing thread.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "audio/capture/types.h"

namespace orvane::audio {

class Segmenter {
 public:
  struct Piece {
    std::vector<float> samples;
    std::int64_t start_ms = 0;  // from the first sample this segmenter saw
    std::int64_t end_ms = 0;
  };

  static constexpr std::size_t kPreRollSamples = 3360;
  static constexpr std::size_t kTrailingKept = 2400;
  static constexpr std::size_t kSplitOverlap = 4800;
  static constexpr float kInitialNoise = 0.01f;

  explicit Segmenter(SegmenterParams params) : params_(params) {}

  // Finished segments are appended to `out`. A partial frame waits for the next call.
  void push(std::span<const float> samples, std::vector<Piece>& out);
  // End of the stream: a segment in progress is finished without overlap.
  void finish(std::vector<Piece>& out);

  bool in_speech() const { return in_speech_; }
  float noise() const { return noise_; }
  // The level (0..1) of the last processed frame.
  float last_level() const { return last_level_; }

 private:
  void process_frame(std::vector<Piece>& out);
  void finish_segment(std::size_t overlap, std::vector<Piece>& out);
  void push_pre_roll(const float* frame);

  SegmenterParams params_;
  std::array<float, kFrameSamples> frame_{};
  std::size_t frame_len_ = 0;
  std::array<float, kPreRollSamples> pre_roll_{};  // ring
  std::size_t pre_roll_start_ = 0;
  std::size_t pre_roll_len_ = 0;
  std::vector<float> segment_;
  bool in_speech_ = false;
  std::uint32_t speech_ms_ = 0;
  std::uint32_t silence_ms_ = 0;
  float noise_ = kInitialNoise;
  float last_level_ = 0.0f;
  std::uint64_t total_ = 0;
  std::uint64_t start_index_ = 0;
};

}  // namespace orvane::audio
