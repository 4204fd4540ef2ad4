#pragma once
// The parts of an absolute web address that decide where a browser goes, read only from the plain
// form "scheme://host[:port]" followed by nothing or by "/", "?" or "#" and the rest. Anything a
// browser might read differently from us is not an address here: user info ("@"), backslashes,
// percent-encoded or bracketed hosts, white space, control or non-ASCII characters, an empty port.
// Scheme and host compare without regard to case, as browsers do; both are returned in lower case.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::prep {

struct WebAddress {
  std::string scheme;  // "https"
  std::string host;    // letters, digits, "-" and "."
  std::optional<std::uint16_t> port;
};

std::optional<WebAddress> parse_web_address(std::string_view text);

}  // namespace orvane::prep
