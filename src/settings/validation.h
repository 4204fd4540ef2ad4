#pragma once
#include <optional>
#include <string>

#include "settings/settings.h"

namespace orvane::settings {

inline constexpr std::size_t kCustomInstructionsLimit = 1500;

// The first broken rule's message, or nothing when the record is valid.
std::optional<std::string> validate_settings(const Settings& settings);

// Trims white space and removes every trailing "/".
std::string normalize_api_base_url(std::string_view url);

}  // namespace orvane::settings
