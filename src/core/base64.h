#pragma once
// Standard Base64 (RFC 4648: "+" and "/", "=" padding). Pure functions, any thread.
#include <optional>
#include <string>
#include <string_view>

namespace orvane::base64 {

std::string encode(std::string_view bytes);
// The bytes of a padded standard encoding; nullopt for any other character, a length that is not a
// multiple of 4, or padding anywhere but at the end.
std::optional<std::string> decode(std::string_view text);

}  // namespace orvane::base64
