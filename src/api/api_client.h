#pragma once
// The service client. A value built for one call or a short series of calls: the base URL (without
// trailing "/") and the process's shared HTTP agent. Holds no token and no other state; safe to use
// from any worker thread, never from a window's thread (calls block for up to 60 s). Once the agent
// has abandoned its calls (the app is closing), every call fails with "Orvane is closing.".
//
// Reply records: a call names the record it expects as a template argument. Json takes any JSON
// value; JsonObject any object; any other type is read with nlohmann's from_json, which must throw
// on a missing required member (that makes the reply "unexpected").
#include <cstdint>
#include <expected>
#include <optional>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_error.h"
#include "api/http_agent.h"
#include "core/json.h"

namespace orvane::settings {
class SettingsStore;
}

namespace orvane::api {

template <class T>
using ApiResult = std::expected<T, ApiError>;

// A reply that must be a JSON object (its members are the caller's business).
struct JsonObject {
  Json value;
};
void from_json(const Json& j, JsonObject& out);

class ApiClient {
 public:
  // base_url: the configured service address; every trailing "/" is removed. Tests may pass an
  // agent of their own. Calls made through a client with a group end when the group is abandoned.
  explicit ApiClient(std::string_view base_url, HttpAgent& agent = HttpAgent::shared(), CallGroup* group = nullptr);
  // From the current settings (a copy taken under the settings lock), so a changed address takes
  // effect with the next call.
  static ApiClient from_settings(const settings::SettingsStore& settings);

  const std::string& base_url() const { return base_url_; }

  template <class Reply = Json>
  ApiResult<Reply> get(std::string_view path, std::string_view token) const {
    return decode<Reply>(send("GET", path, std::string(token), nullptr));
  }
  template <class Reply = Json, class Body>
  ApiResult<Reply> post(std::string_view path, std::string_view token, const Body& body) const {
    return with_body<Reply>("POST", path, token, body);
  }
  template <class Reply = Json, class Body>
  ApiResult<Reply> put(std::string_view path, std::string_view token, const Body& body) const {
    return with_body<Reply>("PUT", path, token, body);
  }
  template <class Reply = Json>
  ApiResult<Reply> del(std::string_view path, std::string_view token) const {
    return decode<Reply>(send("DELETE", path, std::string(token), nullptr));
  }
  // A POST without "Authorization", for the sign-in calls that have no token yet.
  template <class Reply = Json, class Body>
  ApiResult<Reply> post_anonymous(std::string_view path, const Body& body) const {
    auto encoded = encode(body);
    if (!encoded) return std::unexpected(encoded.error());
    return decode<Reply>(send("POST", path, std::nullopt, &*encoded));
  }
  // A GET without a token whose reply comes back as it is, whatever its status: for the update
  // check, which has rules of its own. Logs nothing; a failure carries the client's text.
  std::expected<HttpReply, HttpFailure> get_reply(std::string_view path) const;
  // A POST whose successful reply is a file: its bytes, at most 25 MiB.
  template <class Body>
  ApiResult<std::string> download(std::string_view path, std::string_view token, const Body& body) const {
    auto encoded = encode(body);
    if (!encoded) return std::unexpected(encoded.error());
    return download_encoded(path, token, *encoded);
  }

 private:
  // The reply of a JSON call after the status rules: the 2xx status and body, or the error.
  struct Success {
    std::uint16_t status;
    std::string body;
  };

  template <class Reply, class Body>
  ApiResult<Reply> with_body(const char* method, std::string_view path, std::string_view token,
                             const Body& body) const {
    auto encoded = encode(body);
    if (!encoded) return std::unexpected(encoded.error());
    return decode<Reply>(send(method, path, std::string(token), &*encoded));
  }

  template <class Body>
  static std::expected<std::string, ApiError> encode(const Body& body) {
    try {
      return body.dump();
    } catch (const std::exception& e) {
      return std::unexpected(ApiError::failed(e.what()));
    }
  }

  template <class Reply>
  static ApiResult<Reply> decode(ApiResult<Success> reply) {
    if (!reply) return std::unexpected(reply.error());
    try {
      Json parsed = Json::parse(reply->body);
      if constexpr (std::is_same_v<Reply, Json>) {
        return parsed;
      } else {
        return parsed.get<Reply>();
      }
    } catch (const std::exception& e) {
      return std::unexpected(unexpected_reply(reply->status, e.what()));
    }
  }

  static ApiError unexpected_reply(std::uint16_t status, std::string_view parse_error);

  ApiResult<Success> send(const char* method, std::string_view path, std::optional<std::string> token,
                          const std::string* body) const;
  ApiResult<std::string> download_encoded(std::string_view path, std::string_view token, const std::string& body) const;
  ApiError transport_failure(const HttpFailure& failure) const;

  std::string base_url_;
  HttpAgent* agent_;
  CallGroup* group_;
};

// The address-changed message; always names the built-in default address.
std::string address_changed_message();

}  // namespace orvane::api
