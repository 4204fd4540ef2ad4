/*
 * Gives the user-facing text of service errors: a fixed sentence for refused tokens, and otherwise
 * the server's "error" text or a status-based fallback.
 */
#include "api/api_error.h"

#include <fmt/format.h>

#include "core/json.h"

namespace orvane::api {

std::string ApiError::message() const {
  if (kind_ == Kind::Unauthorized) return std::string(kSessionEndedMessage);
  return message_;
}

std::string server_error_message(std::uint16_t status, std::string_view body) {
  // Parsing without exceptions leaves a non-object on bad or empty bodies, so the fallbacks apply.
  Json parsed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_object()) {
    auto it = parsed.find("error");
    if (it != parsed.end() && it->is_string()) return it->get<std::string>();
  }
  if (status == 404) return "This feature isn't available on the Orvane server yet.";
  if (status == 429) return "Too many requests. Wait a moment and try again.";
  return fmt::format("Orvane returned an error ({}).", status);
}

}  // namespace orvane::api
