#pragma once
#include <string>

#include "core/error.h"

#include "settings/settings.h"

namespace orvane::settings {

inline constexpr std::size_t kCustomInstructionsLimit = 1500;

// Fails with the first broken rule's message.
Status validate_settings(const Settings& settings);

// Trims white space and removes every trailing "/".
std::string normalize_api_base_url(std::string_view url);

}  // namespace orvane::settings
