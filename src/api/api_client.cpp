/*
 * Sends the service's HTTP requests through the agent and turns each reply into a value or an
 * ApiError. send applies the status rules of the JSON calls (2xx succeeds, 401 is a refused token,
 * 3xx a moved address, anything else an error with the server's text), and the header's decode
 * then parses the body. download_encoded keeps binary bodies under its own size limit, and
 * get_reply returns the raw reply. Every transport failure passes through transport_failure, which
 * tells abandonment apart from an unreachable service.
 */
#include "api/api_client.h"

#include <fmt/format.h>

#include "api/http_agent.h"
#include "core/app_identity.h"
#include "core/logging.h"
#include "core/text.h"
#include "settings/settings_store.h"

namespace orvane::api {
namespace {

// A reply body as text: empty when reading it failed for any reason (too long, broken off, not UTF-8).
std::string text_body(HttpReply& reply) {
  // A body that failed to arrive or isn't valid UTF-8 becomes empty, so later parsing finds no
  // JSON and the messages chosen by status apply.
  if (!reply.body_error.empty() || !text::is_valid_utf8(reply.body)) return {};
  return std::move(reply.body);
}

std::uint16_t status16(long status) { return static_cast<std::uint16_t>(status); }

}  // namespace

void from_json(const Json& j, JsonObject& out) {
  // Throwing makes decode report the reply as unexpected, e.g. an array body gives "Unexpected
  // response from Orvane (expected a JSON object, got array)".
  if (!j.is_object()) throw std::runtime_error(fmt::format("expected a JSON object, got {}", j.type_name()));
  out.value = j;
}

std::string address_changed_message() {
  return fmt::format("The Orvane server address has changed. Set it to {} in AI Settings.", app::kDefaultApiBaseUrl);
}

ApiClient::ApiClient(std::string_view base_url, HttpAgent& agent, CallGroup* group)
    : base_url_(text::without_trailing_slashes(base_url)), agent_(&agent), group_(group) {}

ApiClient ApiClient::from_settings(const settings::SettingsStore& settings) {
  return ApiClient(settings.snapshot().apiBaseUrl);
}

ApiError ApiClient::unexpected_reply(std::uint16_t status, std::string_view parse_error) {
  return ApiError::status(status, fmt::format("Unexpected response from Orvane ({})", parse_error));
}

ApiError ApiClient::transport_failure(const HttpFailure& failure) const {
  // Abandoned calls are not logged and carry the closing message, so a shutdown never shows up as
  // a network problem.
  if (failure.abandoned) return ApiError::abandoned(std::string(app::kClosingMessage));
  log::warn(log::kApi, fmt::format("API request failed: {}", failure.message));
  // The agent's detail goes only to the log; the user sees the base URL and a hint.
  return ApiError::failed(fmt::format("Can't reach Orvane at {}. Check your internet connection.", base_url_));
}

ApiResult<ApiClient::Success> ApiClient::send(const char* method, std::string_view path,
                                              std::optional<std::string> token, const std::string* body) const {
  HttpRequest request;
  request.method = method;
  // base_url_ has no trailing "/", so the path supplies the separating slash.
  request.url = base_url_ + std::string(path);
  if (body) request.body = *body;
  request.token = std::move(token);
  request.group = group_;
  auto reply = agent_->perform(request);
  if (!reply) return std::unexpected(transport_failure(reply.error()));

  auto status = reply->status;
  std::string text = text_body(*reply);
  // An empty 2xx body, including one emptied by text_body, later fails Json::parse in decode and
  // becomes an unexpected reply.
  if (status >= 200 && status < 300) return Success{status16(status), std::move(text)};
  if (status == 401) {
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object()) {
      auto it = parsed.find("error");
      // A 401 whose "error" text is anything other than "Unauthorized" stays a Status error with
      // that text, so callers don't end the session; only a plain or unreadable 401 counts as a
      // refused token.
      if (it != parsed.end() && it->is_string() && it->get<std::string>() != "Unauthorized")
        return std::unexpected(ApiError::status(401, it->get<std::string>()));
    }
    return std::unexpected(ApiError::unauthorized());
  }
  // Any redirect is reported as a changed server address and is not followed here.
  if (status >= 300 && status < 400)
    return std::unexpected(ApiError::status(status16(status), address_changed_message()));
  return std::unexpected(ApiError::status(status16(status), server_error_message(status16(status), text)));
}

std::expected<HttpReply, HttpFailure> ApiClient::get_reply(std::string_view path) const {
  HttpRequest request;
  request.method = "GET";
  request.url = base_url_ + std::string(path);
  request.group = group_;
  return agent_->perform(request);
}

ApiResult<std::string> ApiClient::download_encoded(std::string_view path, std::string_view token,
                                                   const std::string& body) const {
  HttpRequest request;
  request.method = "POST";
  request.url = base_url_ + std::string(path);
  request.body = body;
  request.token = std::string(token);
  request.success_body_limit = kMaxDownloadBody;
  request.group = group_;
  auto reply = agent_->perform(request);
  if (!reply) return std::unexpected(transport_failure(reply.error()));

  auto status = reply->status;
  if (status >= 200 && status < 300) {
    // For a 2xx download, a body error (such as going over kMaxDownloadBody) becomes a Failed
    // error that names it; the UTF-8 check is skipped because the bytes are a file.
    if (!reply->body_error.empty())
      return std::unexpected(ApiError::failed(fmt::format("Download interrupted ({}).", reply->body_error)));
    return std::move(reply->body);
  }
  // Unlike send, every 401 here counts as a refused token, whatever its body says.
  if (status == 401) return std::unexpected(ApiError::unauthorized());
  return std::unexpected(ApiError::status(status16(status), server_error_message(status16(status), text_body(*reply))));
}

}  // namespace orvane::api
