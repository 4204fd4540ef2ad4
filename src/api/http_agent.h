#pragma once
// The process's one HTTP agent: libcurl easy handles over a shared connection cache. Created on
// first use, never replaced. Thread-safe: any number of threads may perform requests at once.
//
// Settings: 60 s for a whole call, no redirects, error statuses handed back as replies, idle
// keep-alive connections reused for up to 90 s, at most 4 kept per host. Everything else (TLS,
// proxy from the environment, encodings, user agent) is libcurl's default.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>

namespace orvane::api {

inline constexpr std::size_t kMaxTextBody = 10 * 1024 * 1024;
inline constexpr std::size_t kMaxDownloadBody = 25 * 1024 * 1024;

struct HttpRequest {
  std::string method;                 // "GET", "POST", "PUT", "DELETE"
  std::string url;
  std::optional<std::string> body;    // sent with "Content-Type: application/json"
  std::optional<std::string> token;   // sent as "Authorization: Bearer {token}"
  // How many body bytes to accept for a 2xx reply and for any other status.
  std::size_t success_body_limit = kMaxTextBody;
  std::size_t other_body_limit = kMaxTextBody;
};

struct HttpReply {
  long status = 0;
  std::string body;
  // Empty when the whole body was read within its limit; otherwise why reading stopped. The body
  // is then whatever arrived before.
  std::string body_error;
};

// A reply, or the client's text for why none was obtained. Never throws.
std::expected<HttpReply, std::string> perform(const HttpRequest& request);

}  // namespace orvane::api
