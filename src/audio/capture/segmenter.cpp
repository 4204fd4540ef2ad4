/*
 * Gathers incoming samples into fixed frames and rates each by RMS against an adaptive noise
 * floor. Outside speech, unvoiced frames fill a pre-roll ring. The first voiced frame opens a
 * segment that starts with that ring's contents. The segment ends after enough silence, or is
 * split when too long. Sample counts are converted to milliseconds only when a piece is emitted.
 */
#include "audio/capture/segmenter.h"

#include <algorithm>
#include <cmath>

namespace orvane::audio {
namespace {

constexpr std::uint32_t kFrameMs = 30;
constexpr float kSilentRms = 0.002f;
constexpr float kNoiseFloorMin = 0.00001f;
constexpr float kDigitalSilenceRms = 0.00001f;
constexpr float kLevelSpanDb = 15.0f;
// At 16 kHz this is 16 samples per millisecond.
constexpr std::uint64_t kSamplesPerMs = kTargetRate / 1000;

}  // namespace

void Segmenter::push(std::span<const float> samples, std::vector<Piece>& out) {
  std::size_t i = 0;
  while (i < samples.size()) {
    // Fills the current frame up to its size. Input of any length is consumed, and any remainder
    // stays in frame_ for the next call.
    std::size_t take = std::min(kFrameSamples - frame_len_, samples.size() - i);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(i), take,
                frame_.begin() + static_cast<std::ptrdiff_t>(frame_len_));
    frame_len_ += take;
    i += take;
    if (frame_len_ == kFrameSamples) {
      process_frame(out);
      frame_len_ = 0;
    }
  }
}

void Segmenter::finish(std::vector<Piece>& out) {
  if (in_speech_) finish_segment(0, out);
}

void Segmenter::push_pre_roll(const float* frame) {
  for (std::size_t k = 0; k < kFrameSamples; ++k) {
    if (pre_roll_len_ < kPreRollSamples) {
      pre_roll_[(pre_roll_start_ + pre_roll_len_) % kPreRollSamples] = frame[k];
      ++pre_roll_len_;
    } else {
      pre_roll_[pre_roll_start_] = frame[k];
      pre_roll_start_ = (pre_roll_start_ + 1) % kPreRollSamples;
    }
  }
}

void Segmenter::process_frame(std::vector<Piece>& out) {
  double sum = 0.0;
  for (float x : frame_) sum += static_cast<double>(x) * x;
  const float rms = static_cast<float>(std::sqrt(sum / kFrameSamples));

  float level = 0.0f;
  if (rms >= kSilentRms) {
    // Level is dB above the floor over a 15 dB span. For example, with a floor of 0.01, an RMS of
    // 0.03 gives 9.54 dB, a level of 0.64. An RMS of 0.1 gives 20 dB, clamped to 1. Frames quieter
    // than kSilentRms get level 0.
    level = std::clamp(20.0f * std::log10(rms / std::max(noise_, kNoiseFloorMin)) / kLevelSpanDb, 0.0f, 1.0f);
  }
  last_level_ = level;
  // Digital silence (a muted microphone, a speaker with nothing playing) says nothing about the
  // room: it is never speech and leaves the noise floor alone. Taken into the floor it would drag
  // it to its minimum, and since voiced frames never raise the floor, ordinary background noise
  // would then count as speech for good.
  const bool digital_silence = rms < kDigitalSilenceRms;
  const bool voiced = !digital_silence && level >= params_.threshold;

  if (!digital_silence) {
    if (noise_ > rms) {
      // A quieter frame pulls the floor down fast, 30% per frame. A louder unvoiced frame raises
      // it slowly, 0.5% per frame. Voiced frames never raise it.
      noise_ = 0.7f * noise_ + 0.3f * rms;
    } else if (!voiced) {
      noise_ = 0.995f * noise_ + 0.005f * rms;
    }
  }

  const std::uint64_t before = total_;
  total_ += kFrameSamples;

  if (!in_speech_) {
    if (!voiced) {
      push_pre_roll(frame_.data());
      return;
    }
    in_speech_ = true;
    speech_ms_ = kFrameMs;
    silence_ms_ = 0;
    // The segment's start index points at the oldest pre-roll sample. For example, with 4800
    // samples seen before this frame and a full 3360-sample pre-roll, it starts at 1440.
    start_index_ = before - pre_roll_len_;
    segment_.clear();
    for (std::size_t k = 0; k < pre_roll_len_; ++k)
      segment_.push_back(pre_roll_[(pre_roll_start_ + k) % kPreRollSamples]);
    segment_.insert(segment_.end(), frame_.begin(), frame_.end());
    pre_roll_start_ = pre_roll_len_ = 0;
    return;
  }

  segment_.insert(segment_.end(), frame_.begin(), frame_.end());
  if (voiced) {
    speech_ms_ += kFrameMs;
    silence_ms_ = 0;
  } else {
    silence_ms_ += kFrameMs;
  }
  if (silence_ms_ >= params_.hangover_ms) {
    // Cuts the silence while keeping its last 2400 samples (150 ms). For example, 600 ms of
    // silence is 9600 samples, so 7200 are removed. The min guards against cutting more than the
    // segment holds.
    const std::uint64_t silence_samples = static_cast<std::uint64_t>(silence_ms_) * kSamplesPerMs;
    const std::size_t cut =
        silence_samples > kTrailingKept ? static_cast<std::size_t>(silence_samples - kTrailingKept) : 0;
    segment_.resize(segment_.size() - std::min(cut, segment_.size()));
    finish_segment(0, out);
  } else if (segment_.size() >= static_cast<std::size_t>(params_.max_segment_ms) * kSamplesPerMs) {
    // A long segment is emitted and its last 4800 samples begin the next one. speech_ms_ restarts
    // at zero, so each part must reach min_speech_ms on its own.
    finish_segment(kSplitOverlap, out);
  }
}

void Segmenter::finish_segment(std::size_t overlap, std::vector<Piece>& out) {
  const std::size_t n = segment_.size();
  const std::uint64_t start = start_index_;
  std::vector<float> finished = std::move(segment_);
  segment_ = {};
  // An overlap of zero, or one not smaller than the segment, ends speech and clears the pre-roll
  // instead of carrying samples over.
  if (overlap > 0 && overlap < n) {
    segment_.assign(finished.end() - static_cast<std::ptrdiff_t>(overlap), finished.end());
    start_index_ += n - overlap;
  } else {
    in_speech_ = false;
    pre_roll_start_ = pre_roll_len_ = 0;
  }
  const std::uint32_t speech = speech_ms_;
  speech_ms_ = silence_ms_ = 0;
  // A piece with too little voiced time is dropped, but the state reset above has already
  // happened.
  if (speech < params_.min_speech_ms) return;
  Piece piece;
  // Times are floored to whole milliseconds. For example, a start index of 1440 gives 90 ms.
  piece.start_ms = static_cast<std::int64_t>(start * 1000 / kTargetRate);
  piece.end_ms = piece.start_ms + static_cast<std::int64_t>(n * 1000 / kTargetRate);
  piece.samples = std::move(finished);
  out.push_back(std::move(piece));
}

}  // namespace orvane::audio
