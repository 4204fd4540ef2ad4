#pragma once
// The Unicode character classes and case mapping the search terms and the knowledge chunks rest on.
// Pure functions over UTF-8 text; no state, no locks, callable from any thread.
//
// A byte that does not start a well-formed sequence counts as one character of its own, which is
// neither white space nor alphanumeric, so broken input is carried along, never misread.
#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::prep::unicode {

// One character of a UTF-8 text: where it starts, how many bytes it takes, and its value
// (the byte itself for a broken sequence).
struct Char {
  std::size_t offset;
  std::size_t length;
  char32_t value;
  bool valid;
};

// The character that starts at s[offset] (offset < s.size()).
Char char_at(std::string_view s, std::size_t offset);

// Unicode letters and digits: the Alphabetic property or a numeric general category (Nd, Nl, No).
bool is_alphanumeric(const Char& c);
// The White_Space property.
bool is_white_space(const Char& c);

// Full Unicode lower-casing (language-neutral; "İ" becomes two characters, a final capital sigma
// "ς"). Broken sequences are kept as they are.
std::string to_lower(std::string_view s);

}  // namespace orvane::prep::unicode
