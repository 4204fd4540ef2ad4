/*
 * Reads the host name with gethostname and yields nothing when the call fails, the name is empty
 * or it is not valid UTF-8.
 */
#include <unistd.h>

#include <climits>

#include "core/text.h"
#include "platform/computer_name.h"

namespace orvane::platform {

std::optional<std::string> computer_name() {
  char buffer[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the zeroed buffer keeps a final null even if the name was cut
  // short.
  if (gethostname(buffer, sizeof buffer - 1) != 0) return std::nullopt;
  std::string name(buffer);
  if (name.empty() || !text::is_valid_utf8(name)) return std::nullopt;
  return name;
}

}  // namespace orvane::platform
