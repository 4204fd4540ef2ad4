/*
 * Guards and forwards a page's service requests. check_api_path screens the path first, then the
 * saved token is read. The request goes through a client built from the current settings. A
 * failure becomes a sentence through service_failure, which also signs the account out when the
 * token is refused.
 */
#include "prep/career/career_proxy.h"

#include "api/api_client.h"
#include "prep/career/saved_file.h"
#include "prep/career/service_access.h"
#include "settings/settings_store.h"

namespace orvane::prep {
namespace {

// A segment is a dot segment when, with "%2e" read as ".", it is "." or "..".
bool is_dot_segment(std::string_view segment) {
  std::string decoded;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    // substr stops at the segment's end, so a trailing "%2" is copied as plain characters.
    // Example: "%2E%2e" decodes to ".." and "a%2e" to "a.", and only the first is a dot segment.
    auto escape = segment.substr(i, 3);
    if (escape == "%2e" || escape == "%2E") {
      decoded += '.';
      i += 2;
    } else {
      decoded += segment[i];
    }
  }
  return decoded == "." || decoded == "..";
}

}  // namespace

Status check_api_path(std::string_view path) {
  if (!path.starts_with("/api/")) return fail(std::string(kApiPathMessage));
  // Splitting on "/" gives an empty first segment for the leading slash. Example:
  // "/api/x/%2e%2E/y?q=.." is cut to "/api/x/%2e%2E/y" and refused at its fourth segment.
  std::string_view rest = path.substr(0, path.find_first_of("?#"));
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    if (is_dot_segment(segment)) return fail(std::string(kApiPathMessage));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return {};
}

Result<Json> forward_career_request(const CareerDeps& deps, api::Method method, std::string_view path,
                                    const Json& body) {
  // The path is checked before the token is read, so a refused path never reaches the credential
  // store.
  if (auto allowed = check_api_path(path); !allowed) return std::unexpected(allowed.error());
  auto token = account_token(deps.account);
  if (!token) return std::unexpected(token.error());
  auto client = api::ApiClient::from_settings(deps.settings);
  api::ApiResult<Json> reply = std::unexpected(api::ApiError::failed(""));
  switch (method) {
    case api::Method::Get:
      reply = client.get(path, *token);
      break;
    case api::Method::Post:
      reply = client.post(path, *token, body);
      break;
    case api::Method::Put:
      reply = client.put(path, *token, body);
      break;
    case api::Method::Delete:
      reply = client.del(path, *token);
      break;
  }
  if (!reply) return fail(service_failure(deps.account, reply.error()));
  return std::move(*reply);
}

Result<std::uint64_t> download_career_file(const CareerDeps& deps, std::string_view path, const Json& body,
                                           const std::filesystem::path& save_path) {
  if (auto allowed = check_api_path(path); !allowed) return std::unexpected(allowed.error());
  auto token = account_token(deps.account);
  if (!token) return std::unexpected(token.error());
  auto client = api::ApiClient::from_settings(deps.settings);
  auto bytes = client.download(path, *token, body);
  if (!bytes) return fail(service_failure(deps.account, bytes.error()));

  return save_user_file(save_path, *bytes);
}

}  // namespace orvane::prep
