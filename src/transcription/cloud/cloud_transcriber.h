#pragma once
// The cloud transcriber: one speech segment (16 kHz mono float samples) in, the service's text out
// as at most one transcript piece. The segment travels as a Base64 WAV with the language and a
// context prompt; a failure that looks passing (no reply, 429, 5xx) is retried once after 400 ms,
// unless the caller is winding down or abandoned the call.
//
// Threads: transcribe() blocks the calling thread (a pipeline worker) for the request, the pause
// and the retry. It keeps no state between calls and shares nothing, so the pipeline's workers call
// it at the same time, each with its own copy of the configuration. No locks are taken here.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_error.h"
#include "api/call_group.h"
#include "core/json.h"

namespace orvane::transcription::cloud {

// The engine's name, shown to the user and reported as the pipeline's model id.
inline constexpr std::string_view kModelId = "Orvane Speech Engine";
inline constexpr std::chrono::milliseconds kRetryPause{400};

// How a pipeline ends its transcriber's work early: once `closing` is set no failed call is retried,
// and abandoning `calls` ends the calls in flight at once (they fail as abandoned).
struct TranscriberStop {
  std::atomic<bool> closing = false;
  api::CallGroup calls;
};

// Captured when a pipeline starts and kept for its whole life.
struct TranscriberConfig {
  std::string base_url;
  std::string token;                         // the account's bearer token, never refreshed
  std::string language;                      // two-letter code; empty for automatic detection
  std::optional<std::string> topics_prefix;  // "Interview. Topics: ..." when the profile has skills
  std::shared_ptr<TranscriberStop> stop;     // the pipeline's; none for a call nobody ends early
};

// The cloud engine reports no timing or quality of its own, so these values are fixed.
struct TranscriptPiece {
  std::string text;
  std::int64_t start_ms = 0;  // relative to the segment start
  std::int64_t end_ms = 0;    // the segment's duration
  float no_speech_prob = 0.0f;
  float confidence = 0.85f;
};

using TranscribeResult = std::expected<std::vector<TranscriptPiece>, api::ApiError>;
// Waits before the retry; tests pass one that records instead of sleeping.
using Pause = std::function<void(std::chrono::milliseconds)>;

void sleep_pause(std::chrono::milliseconds duration);

// The request body: "audio", then "language" when set, then "prompt" when one results.
OrderedJson transcription_request(const TranscriberConfig& config, std::span<const float> samples,
                                  std::string_view context_text);

// No pieces when the service heard nothing (an empty or blank text).
TranscribeResult transcribe(const TranscriberConfig& config, std::span<const float> samples,
                            std::string_view context_text, const Pause& pause = sleep_pause);

// The sentence shown and logged for a failed call.
std::string transcription_error_message(const api::ApiError& error);

}  // namespace orvane::transcription::cloud
