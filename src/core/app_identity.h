#pragma once
#include <string_view>

namespace orvane::app {

inline constexpr std::string_view kName = "Orvane";
inline constexpr std::string_view kIdentifier = "online.orvanehq.desktop";
inline constexpr std::string_view kVersion = ORVANE_VERSION;

// Service addresses: the web host is the default base URL; the bare domain was the default of
// earlier versions and is replaced on load; the API host is the service's third origin.
inline constexpr std::string_view kDefaultApiBaseUrl = "https://www.orvanehq.online";
inline constexpr std::string_view kFormerDefaultApiBaseUrl = "https://orvanehq.online";
inline constexpr std::string_view kApiHostUrl = "https://api.orvanehq.online";
inline constexpr std::string_view kDownloadPageUrl = "https://www.orvanehq.online/download";

// The answer to every command, and every service call, that meets the app on its way out.
inline constexpr std::string_view kClosingMessage = "Orvane is closing.";

}  // namespace orvane::app
