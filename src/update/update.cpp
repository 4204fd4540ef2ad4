#include "update/update.h"

#include <fmt/format.h>

#include <charconv>

#include "api/endpoints.h"
#include "core/logging.h"
#include "core/text.h"

namespace orvane::update {
namespace {

std::optional<std::uint64_t> decimal(std::string_view part) {
  if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Version> parse_version(std::string_view input) {
  std::string trimmed = text::trim(input);
  std::string_view s = trimmed;
  while (s.starts_with("desktop-")) s.remove_prefix(8);
  while (s.starts_with("v")) s.remove_prefix(1);
  s = s.substr(0, s.find_first_of("-+"));

  std::uint64_t parts[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    auto dot = s.find('.');
    std::string_view part = s.substr(0, dot);
    auto value = decimal(part);
    if (!value) return std::nullopt;
    parts[i] = *value;
    if (dot == std::string_view::npos) break;
    s.remove_prefix(dot + 1);
  }
  return Version{parts[0], parts[1], parts[2]};
}

Json check_for_update(const api::ApiClient& client, std::string_view running_version) {
  auto reply = client.get_reply(api::endpoints::kLatest.path);
  if (!reply) {
    // A check abandoned because the app is closing has not failed.
    if (!reply.error().abandoned)
      log::info(log::kUpdate, fmt::format("Update check failed: {}", reply.error().message));
    return nullptr;
  }
  if (reply->status < 200 || reply->status >= 300) {
    log::info(log::kUpdate, fmt::format("Update check: server answered {}", reply->status));
    return nullptr;
  }
  if (!reply->body_error.empty()) return nullptr;
  Json latest = Json::parse(reply->body, nullptr, /*allow_exceptions=*/false);
  if (!latest.is_object() || !latest.contains("version") || !latest["version"].is_string()) return nullptr;
  std::string latest_text = latest["version"].get<std::string>();

  auto newest = parse_version(latest_text);
  auto running = parse_version(running_version);
  if (!newest || !running || !(*running < *newest)) return nullptr;
  return Json{{"currentVersion", running_version}, {"latestVersion", latest_text}};
}

std::string download_page_url(std::string_view base_url) {
  return text::without_trailing_slashes(base_url) + std::string(api::endpoints::kDownloadPage);
}

Status open_download_page(std::string_view base_url, platform::Opener& opener) {
  if (auto opened = opener.open_uri(download_page_url(base_url)); !opened)
    return fail(fmt::format("Could not open the browser: {}", opened.error().message()));
  return {};
}

}  // namespace orvane::update
