#include "api/api_client.h"

#include <fmt/format.h>

#include "api/http_agent.h"
#include "core/app_identity.h"
#include "core/logging.h"
#include "settings/settings_store.h"

namespace orvane::api {
namespace {

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    char32_t cp;
    if (c < 0x80) { ++i; continue; }
    if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
    else return false;
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

// A reply body as text: empty when reading it failed for any reason (too long, broken off, not UTF-8).
std::string text_body(HttpReply& reply) {
  if (!reply.body_error.empty() || !valid_utf8(reply.body)) return {};
  return std::move(reply.body);
}

std::uint16_t status16(long status) { return static_cast<std::uint16_t>(status); }

}  // namespace

void from_json(const Json& j, JsonObject& out) {
  if (!j.is_object()) throw std::runtime_error(fmt::format("expected a JSON object, got {}", j.type_name()));
  out.value = j;
}

std::string address_changed_message() {
  return fmt::format("The Orvane server address has changed. Set it to {} in AI Settings.",
                     app::kDefaultApiBaseUrl);
}

ApiClient::ApiClient(std::string_view base_url, HttpAgent& agent) : base_url_(base_url), agent_(&agent) {
  while (!base_url_.empty() && base_url_.back() == '/') base_url_.pop_back();
}

ApiClient ApiClient::from_settings(const settings::SettingsStore& settings) {
  return ApiClient(settings.snapshot().apiBaseUrl);
}

ApiError ApiClient::unexpected_reply(std::uint16_t status, std::string_view parse_error) {
  return ApiError::status(status, fmt::format("Unexpected response from Orvane ({})", parse_error));
}

ApiError ApiClient::transport_failure(const HttpFailure& failure) const {
  if (failure.abandoned) return ApiError::failed(std::string(app::kClosingMessage));
  log::warn(log::kApi, fmt::format("API request failed: {}", failure.message));
  return ApiError::failed(fmt::format("Can't reach Orvane at {}. Check your internet connection.", base_url_));
}

ApiResult<ApiClient::Success> ApiClient::send(const char* method, std::string_view path,
                                              std::optional<std::string> token, const std::string* body) const {
  HttpRequest request;
  request.method = method;
  request.url = base_url_ + std::string(path);
  if (body) request.body = *body;
  request.token = std::move(token);
  auto reply = agent_->perform(request);
  if (!reply) return std::unexpected(transport_failure(reply.error()));

  auto status = reply->status;
  std::string text = text_body(*reply);
  if (status >= 200 && status < 300) return Success{status16(status), std::move(text)};
  if (status == 401) {
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object()) {
      auto it = parsed.find("error");
      if (it != parsed.end() && it->is_string() && it->get<std::string>() != "Unauthorized")
        return std::unexpected(ApiError::status(401, it->get<std::string>()));
    }
    return std::unexpected(ApiError::unauthorized());
  }
  if (status >= 300 && status < 400) return std::unexpected(ApiError::status(status16(status), address_changed_message()));
  return std::unexpected(ApiError::status(status16(status), server_error_message(status16(status), text)));
}

std::expected<HttpReply, HttpFailure> ApiClient::get_reply(std::string_view path) const {
  HttpRequest request;
  request.method = "GET";
  request.url = base_url_ + std::string(path);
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
  auto reply = agent_->perform(request);
  if (!reply) return std::unexpected(transport_failure(reply.error()));

  auto status = reply->status;
  if (status >= 200 && status < 300) {
    if (!reply->body_error.empty())
      return std::unexpected(ApiError::failed(fmt::format("Download interrupted ({}).", reply->body_error)));
    return std::move(reply->body);
  }
  if (status == 401) return std::unexpected(ApiError::unauthorized());
  return std::unexpected(ApiError::status(status16(status), server_error_message(status16(status), text_body(*reply))));
}

}  // namespace orvane::api
