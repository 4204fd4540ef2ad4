#include "core/text.h"

#include <vector>

namespace orvane::text {
namespace {

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when none starts there.
std::size_t valid_sequence_length(std::string_view s, std::size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  std::size_t len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  char32_t cp = c & (0xFF >> (len + 1));
  for (std::size_t k = 1; k < len; ++k) {
    auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Length of the maximal ill-formed subpart starting at s[i], where no well-formed sequence starts:
// the lead byte and the continuation bytes that could still have completed it.
std::size_t broken_sequence_length(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t continuations = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range allowed for the next byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuations = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuations = 2;
    if (lead == 0xE0) low = 0xA0;   // shorter forms are overlong
    if (lead == 0xED) high = 0x9F;  // higher ones are surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuations = 3;
    if (lead == 0xF0) low = 0x90;   // shorter forms are overlong
    if (lead == 0xF4) high = 0x8F;  // higher ones are above U+10FFFF
  } else {
    return 1;
  }
  std::size_t length = 1;
  while (length <= continuations && i + length < s.size()) {
    const auto c = static_cast<unsigned char>(s[i + length]);
    if (c < low || c > high) break;
    ++length;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

// Length of the scalar starting at s[i]: a broken sequence counts its first byte alone.
std::size_t sequence_length(std::string_view s, std::size_t i) {
  auto len = valid_sequence_length(s, i);
  return len == 0 ? 1 : len;
}

char32_t decode_at(std::string_view s, std::size_t i, std::size_t len) {
  auto c = static_cast<unsigned char>(s[i]);
  if (len == 1) return c;
  char32_t cp = c & (0xFF >> (len + 1));
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

bool is_space(char32_t c) {
  return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

struct Scalar {
  std::size_t offset;
  std::size_t length;
  char32_t value;
};

std::vector<Scalar> scalars(std::string_view s) {
  std::vector<Scalar> out;
  for (std::size_t i = 0; i < s.size();) {
    auto len = sequence_length(s, i);
    out.push_back({i, len, decode_at(s, i, len)});
    i += len;
  }
  return out;
}

}  // namespace

std::string lossy_utf8(std::string_view s) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (const auto length = valid_sequence_length(s, i); length != 0) {
      out.append(s.substr(i, length));
      i += length;
    } else {
      out += kReplacement;
      i += broken_sequence_length(s, i);
    }
  }
  return out;
}

std::size_t scalar_count(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += sequence_length(s, i)) ++n;
  return n;
}

std::string take_scalars(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t taken = 0; i < s.size() && taken < n; ++taken) i += sequence_length(s, i);
  return std::string(s.substr(0, i));
}

std::string trim(std::string_view s) {
  auto all = scalars(s);
  std::size_t first = 0, last = all.size();
  while (first < last && is_space(all[first].value)) ++first;
  while (last > first && is_space(all[last - 1].value)) --last;
  if (first == last) return {};
  auto begin = all[first].offset;
  auto end = all[last - 1].offset + all[last - 1].length;
  return std::string(s.substr(begin, end - begin));
}

bool is_blank(std::string_view s) { return trim(s).empty(); }

bool is_valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto len = valid_sequence_length(s, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string without_trailing_slashes(std::string_view address) {
  while (address.ends_with('/')) address.remove_suffix(1);
  return std::string(address);
}

std::string keep_tail(std::string_view s, std::size_t max_scalars) {
  auto all = scalars(s);
  if (all.size() <= max_scalars) return std::string(s);
  auto tail = s.substr(all[all.size() - max_scalars].offset);
  // Drop the (probably cut) first word: everything up to and including the first space.
  auto space = tail.find(' ');
  if (space == std::string_view::npos) return std::string(tail);
  return std::string(tail.substr(space + 1));
}

}  // namespace orvane::text
