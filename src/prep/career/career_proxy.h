#pragma once
// The service proxy of the career pages: a page's request to any "/api/…" path of the service with
// the account token, and a download saved to a file.
//
// Threads and locks: the calls block (credential store, service, file) and run on a worker thread;
// they take no lock of their own.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "api/endpoints.h"
#include "core/error.h"
#include "core/json.h"
#include "prep/career/career_store.h"

namespace orvane::prep {

inline constexpr std::string_view kApiPathMessage = "API path must start with /api/";

// A path the proxy forwards: it begins with "/api/" and none of its segments is "." or ".." (also
// spelled with "%2e"), which the HTTP client would resolve to a path outside "/api/". The query
// string is not looked at.
Status check_api_path(std::string_view path);

// Sends the request (GET and DELETE without a body) and returns the service's JSON reply.
Result<Json> forward_career_request(const CareerDeps& deps, api::Method method, std::string_view path,
                                    const Json& body = nullptr);

// POSTs the body and writes the reply's bytes to `save_path`, replacing it atomically; returns the
// number of bytes written. Nothing is written when the request fails.
Result<std::uint64_t> download_career_file(const CareerDeps& deps, std::string_view path, const Json& body,
                                           const std::filesystem::path& save_path);

}  // namespace orvane::prep
