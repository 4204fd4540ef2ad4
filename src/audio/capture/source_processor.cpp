/*
 * Turns each chunk of device-rate mono audio into 16 kHz speech segments for the CaptureSink and
 * reports loudness to it. on_samples resamples into a reused buffer and folds the chunk's RMS into
 * a running peak. A Leader then publishes whether its segmenter is in speech, and a Follower
 * zeroes its samples while that flag is set. The result goes through the Segmenter, and its pieces
 * are submitted. Level events go out at most once per kLevelInterval and carry the peak since the
 * last one; on_end flushes the segmenter as final, clears the leader's flag and reports a zero
 * level.
 */
#include "audio/capture/source_processor.h"

#include <algorithm>
#include <cmath>

namespace orvane::audio {

OrderedJson level_event(SourceKind source, float rms) {
  OrderedJson payload;
  payload["kind"] = "level";
  payload["source"] = to_text(source);
  // JSON has no NaN or infinity, so a non-finite RMS is sent as null.
  payload["rms"] = std::isfinite(rms) ? OrderedJson(rms) : OrderedJson(nullptr);
  return payload;
}

OrderedJson source_failed_event(SourceKind source, std::string_view message) {
  OrderedJson payload;
  payload["kind"] = "sourceFailed";
  payload["source"] = to_text(source);
  payload["message"] = message;
  return payload;
}

SourceProcessor::SourceProcessor(Config config, CaptureSink& sink, Clock::time_point start)
    : config_(std::move(config)),
      sink_(sink),
      resampler_(config_.device_rate),
      segmenter_(config_.params),
      last_level_(start) {}

void SourceProcessor::on_samples(std::span<const float> mono, Clock::time_point now) {
  resampled_.clear();
  resampler_.process(mono, resampled_);

  double sum = 0.0;
  // Squares are summed in double to keep precision over long chunks; for example, samples 0.5 and
  // -0.5 give sum 0.5, mean 0.25 and RMS 0.5.
  for (float x : resampled_) sum += static_cast<double>(x) * x;
  const float rms =
      resampled_.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(resampled_.size())));
  // A NaN RMS never raises the peak, and an empty chunk yields 0, which leaves the peak unchanged.
  if (!std::isnan(rms) && rms > peak_) peak_ = rms;

  // The microphone hears the speakers: while the interviewer speaks, it segments silence.
  if (config_.role == LinkRole::Follower && config_.system_speech &&
      config_.system_speech->load(std::memory_order_relaxed)) {
    // Only the segmenter's input is zeroed; the RMS was measured before this, so the level meter
    // still reflects the microphone.
    std::fill(resampled_.begin(), resampled_.end(), 0.0f);
  }

  pieces_.clear();
  segmenter_.push(resampled_, pieces_);
  // The leader stores after pushing, so the flag shows its segmenter's state at the end of this
  // chunk.
  if (config_.role == LinkRole::Leader && config_.system_speech)
    config_.system_speech->store(segmenter_.in_speech(), std::memory_order_relaxed);
  submit(pieces_, false);

  if (now - last_level_ >= kLevelInterval) {
    sink_.emit(kPipelineEvent, level_event(config_.kind, peak_));
    // Resetting makes each level event cover only the interval since the previous one.
    peak_ = 0.0f;
    last_level_ = now;
  }
}

void SourceProcessor::on_stream_error(std::string_view error) {
  sink_.emit(kPipelineEvent, source_failed_event(config_.kind, error));
}

void SourceProcessor::on_end() {
  pieces_.clear();
  segmenter_.finish(pieces_);
  submit(pieces_, true);
  if (config_.role == LinkRole::Leader && config_.system_speech)
    config_.system_speech->store(false, std::memory_order_relaxed);
  sink_.emit(kPipelineEvent, level_event(config_.kind, 0.0f));
}

void SourceProcessor::submit(std::vector<Segmenter::Piece>& pieces, bool final) {
  for (auto& piece : pieces) {
    SpeechSegment segment;
    segment.samples = std::move(piece.samples);
    // The run's offset moves times from the segmenter's clock onto the session time base.
    segment.start_ms = piece.start_ms + config_.time_offset_ms;
    segment.end_ms = piece.end_ms + config_.time_offset_ms;
    segment.source = config_.kind;
    sink_.submit_segment(std::move(segment), final);
  }
  pieces.clear();
}

}  // namespace orvane::audio
