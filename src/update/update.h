#pragma once
// The update check: asks the service which desktop version is current and reports whether it is
// newer than the running one; and the download page. Neither needs an account.
#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "api/api_client.h"
#include "core/json.h"
#include "platform/opener.h"

namespace orvane::update {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  auto operator<=>(const Version&) const = default;
};

// "desktop-v1.2.3-beta+build" → 1.2.3; a missing minor or patch is 0. None when not a version.
std::optional<Version> parse_version(std::string_view text);

// {"currentVersion", "latestVersion"} when the service announces a newer version, else null.
// Never fails: every failure gives null (a transport failure or an error status is logged at Info).
// An anonymous GET through the client, without its status rules and messages. Blocks for up to the
// client's time limit; run it on a worker thread.
Json check_for_update(const api::ApiClient& client, std::string_view running_version);

// The download page's address: the base URL without trailing "/" followed by "/download".
std::string download_page_url(std::string_view base_url);
// Opens the download page; "Could not open the browser: {error}" on failure.
Status open_download_page(std::string_view base_url, platform::Opener& opener);

}  // namespace orvane::update
