/*
 * Builds one segment's request body, posts it through an ApiClient tied to the pipeline's call
 * group, and turns the reply's text into pieces. After a failed first call, worth_retrying decides
 * whether the failure may pass. If it may and the pipeline isn't closing, the injected pause runs,
 * closing is checked again, and one more send is made.
 */
#include "transcription/cloud/cloud_transcriber.h"

#include <fmt/format.h>

#include <thread>

#include "api/api_client.h"
#include "api/endpoints.h"
#include "core/base64.h"
#include "core/logging.h"
#include "core/text.h"
#include "transcription/cloud/prompt.h"
#include "transcription/cloud/wav.h"

namespace orvane::transcription::cloud {
namespace {

// The service's reply: a required "text"; other members are ignored.
struct TranscribeReply {
  std::string text;
};
void from_json(const Json& j, TranscribeReply& out) { j.at("text").get_to(out.text); }

// Unauthorized and the other 4xx replies (a redirect and an unreadable 2xx reply too) would fail the
// same way again; no reply, throttling and server errors may pass.
bool worth_retrying(const api::ApiError& error) {
  // Abandonment is checked before the kind, so a call the pipeline cut off is never retried,
  // whatever kind it carries.
  if (error.is_abandoned()) return false;
  switch (error.kind()) {
    case api::ApiError::Kind::Unauthorized:
      return false;
    case api::ApiError::Kind::Failed:
      return true;
    case api::ApiError::Kind::Status:
      // For example, 429 and 503 are retried, while 404 is not.
      return error.status_code() == 429 || error.status_code() >= 500;
  }
  return false;
}

std::vector<TranscriptPiece> pieces_for(std::string_view reply_text, std::size_t sample_count) {
  std::string text = text::trim(reply_text);
  if (text.empty()) return {};
  TranscriptPiece piece;
  piece.text = std::move(text);
  // Integer duration at the 16 kHz rate the header names: 24000 samples give 24000 * 1000 / 16000
  // = 1500 ms. Multiplying first keeps precision, and the division truncates, so 100 samples give
  // 6 ms.
  piece.end_ms = static_cast<std::int64_t>(sample_count) * 1000 / kSampleRate;
  return {std::move(piece)};
}

}  // namespace

void sleep_pause(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

OrderedJson transcription_request(const TranscriberConfig& config, std::span<const float> samples,
                                  std::string_view context_text) {
  OrderedJson body;
  body["audio"] = base64::encode(encode_wav(samples));
  if (!config.language.empty()) body["language"] = config.language;
  // value_or("") lets a prompt be composed without topics; no "prompt" member is sent when
  // compose_prompt yields none.
  if (auto prompt = compose_prompt(context_text, config.topics_prefix.value_or(""))) body["prompt"] = *prompt;
  return body;
}

TranscribeResult transcribe(const TranscriberConfig& config, std::span<const float> samples,
                            std::string_view context_text, const Pause& pause) {
  // With no stop object the client gets no call group, so nothing can abandon the call early.
  const api::ApiClient client(config.base_url, api::HttpAgent::shared(), config.stop ? &config.stop->calls : nullptr);
  const OrderedJson body = transcription_request(config, samples, context_text);
  auto send = [&] { return client.post<TranscribeReply>(api::endpoints::kTranscribe.path, config.token, body); };
  auto closing = [&] { return config.stop && config.stop->closing.load(std::memory_order_acquire); };

  auto reply = send();
  if (!reply && worth_retrying(reply.error()) && !closing()) {
    log::warn(log::kCloud, fmt::format("Cloud transcription failed ({}); retrying once",
                                       transcription_error_message(reply.error())));
    pause(kRetryPause);
    // A pipeline that began to wind down during the pause keeps the first failure.
    if (!closing()) reply = send();
  }
  if (!reply) return std::unexpected(reply.error());
  return pieces_for(reply->text, samples.size());
}

std::string transcription_error_message(const api::ApiError& error) {
  if (error.is_unauthorized()) return "Cloud transcription needs your Orvane account. Connect it on the Account page.";
  return error.message();
}

}  // namespace orvane::transcription::cloud
