#include "account/web_address.h"

#include <algorithm>
#include <charconv>

namespace orvane::prep {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s) {
  std::string out(s);
  std::ranges::transform(out, out.begin(), lower);
  return out;
}

// Printable ASCII without the backslash, which browsers read as "/" before the path.
bool plain_character(char c) { return c > 0x20 && c < 0x7F && c != '\\'; }

}  // namespace

std::optional<WebAddress> parse_web_address(std::string_view text) {
  // A single space, control byte, non-ASCII byte or backslash anywhere, even in the path, rejects
  // the whole text.
  if (!std::ranges::all_of(text, plain_character)) return std::nullopt;

  auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !is_alpha(text[0])) return std::nullopt;
  std::string_view scheme = text.substr(0, colon);
  if (!std::ranges::all_of(scheme,
                           [](char c) { return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.'; }))
    return std::nullopt;

  std::string_view rest = text.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);
  // The authority ends at the first "/", "?" or "#", or at the end of the text; "@" is outside the
  // host's character set, so user info fails the host check below.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));

  std::string_view host = authority.substr(0, authority.find(':'));
  if (host.empty() ||
      !std::ranges::all_of(host, [](char c) { return is_alpha(c) || is_digit(c) || c == '-' || c == '.'; }))
    return std::nullopt;

  WebAddress address{lowered(scheme), lowered(host), std::nullopt};
  if (host.size() < authority.size()) {
    std::string_view digits = authority.substr(host.size() + 1);
    // Five digits at most keeps the value within unsigned range: "70000" passes here and is
    // refused by the 65535 test, while "host:" with no digits fails at once.
    if (digits.empty() || digits.size() > 5 || !std::ranges::all_of(digits, is_digit)) return std::nullopt;
    unsigned value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (value > 65535) return std::nullopt;
    address.port = static_cast<std::uint16_t>(value);
  }
  return address;
}

}  // namespace orvane::prep
