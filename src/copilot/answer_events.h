#pragma once
// The pieces every answer request shares (spoken, typed and screen questions): the service's
// reply record, the request id rule and the "copilot-answer" payloads the answer cards follow.
// Pure functions, any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "session/sessions_store.h"

namespace orvane::copilot {

inline constexpr std::string_view kAnswerEvent = "copilot-answer";
inline constexpr std::size_t kRequestIdMaxBytes = 64;

// The reply of the answer endpoints: `result` is required and may be any value (the answer object
// the cards read); a reply without it is refused as unexpected.
struct AiResponse {
  Json result;
};
void from_json(const Json& j, AiResponse& out);

// The card's own id when it has 1 to 64 bytes, else a new one.
std::string request_id_or_new(const std::optional<std::string>& requested);

// The question to file an answer under: the reply's own `question` when it is a string.
std::string stored_question(const Json& result, std::string_view asked);

// {"status": "pending", requestId, question, askedAtMs, heardUntilMs} (the two times null for a
// typed or screen question).
Json pending_event(std::string_view request_id, std::string_view question, std::optional<std::int64_t> asked_at_ms,
                   std::optional<std::int64_t> heard_until_ms);
// {"status": "done", requestId, answer (the stored record)}
Json done_event(std::string_view request_id, const storage::LiveAnswer& answer);
// {"status": "failed", requestId, question, message}
Json failed_event(std::string_view request_id, std::string_view question, std::string_view message);

}  // namespace orvane::copilot
