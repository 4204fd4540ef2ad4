#pragma once
// Numbers read from and written to text (files, JSON, headers, command lines) in one fixed syntax:
// '.' as the decimal point and no grouping, whatever the process locale says. The desktop toolkit
// switches LC_NUMERIC to the user's locale, and in a comma-decimal one the C library's strtod,
// printf and std::stod silently stop at the '.'.
//
// Pure functions; safe from any thread.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace orvane {

// The whole text as a number ("42", "-7", "0.5", "1e-3"). Anything else (empty text, spaces, a
// leading '+', trailing characters, a value out of range) gives nothing.
template <class T>
requires std::is_arithmetic_v<T> &&(!std::is_same_v<T, bool>)std::optional<T> parse_number(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The shortest text that reads back as the same value ("0.96" for 0.96f, not "0.9599999785").
std::string format_number(double value);
std::string format_number(float value);

}  // namespace orvane
