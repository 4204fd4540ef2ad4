#pragma once
// The computer's name as the user knows it (Linux: the host name). None when it can't be read or
// is not valid UTF-8.
#include <optional>
#include <string>

namespace orvane::platform {

std::optional<std::string> computer_name();

}  // namespace orvane::platform
