/*
 * Provides the shared pieces of an answer request: decoding the service reply, choosing the
 * request id and the stored question, and shaping the pending, done and failed event payloads.
 */
#include "copilot/answer_events.h"

#include "core/ids.h"

namespace orvane::copilot {
namespace {

Json optional_number(std::optional<std::int64_t> value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace

// at() throws when `result` is missing, and that is how such a reply is refused.
void from_json(const Json& j, AiResponse& out) { out.result = j.at("result"); }

std::string request_id_or_new(const std::optional<std::string>& requested) {
  // An empty or over-long id is replaced; for example, a 65-byte id gets a fresh one from
  // new_id().
  if (requested && !requested->empty() && requested->size() <= kRequestIdMaxBytes) return *requested;
  return new_id();
}

std::string stored_question(const Json& result, std::string_view asked) {
  if (result.is_object()) {
    auto it = result.find("question");
    if (it != result.end() && it->is_string()) return it->get<std::string>();
  }
  // The asked text is used when the reply isn't an object or its question is missing or not a
  // string.
  return std::string(asked);
}

Json pending_event(std::string_view request_id, std::string_view question, std::optional<std::int64_t> asked_at_ms,
                   std::optional<std::int64_t> heard_until_ms) {
  return Json{{"status", "pending"},
              {"requestId", request_id},
              {"question", question},
              {"askedAtMs", optional_number(asked_at_ms)},
              {"heardUntilMs", optional_number(heard_until_ms)}};
}

Json done_event(std::string_view request_id, const storage::LiveAnswer& answer) {
  return Json{{"status", "done"}, {"requestId", request_id}, {"answer", storage::to_json(answer)}};
}

Json failed_event(std::string_view request_id, std::string_view question, std::string_view message) {
  return Json{{"status", "failed"}, {"requestId", request_id}, {"question", question}, {"message", message}};
}

}  // namespace orvane::copilot
