#include "core/numbers.h"

#include <array>

namespace orvane {
namespace {

template <class T>
std::string shortest(T value) {
  // Enough for the longest shortest form of a double ("-2.2250738585072014e-308").
  std::array<char, 32> buffer;
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (error != std::errc()) return {};
  return std::string(buffer.data(), end);
}

}  // namespace

std::string format_number(double value) { return shortest(value); }
std::string format_number(float value) { return shortest(value); }

}  // namespace orvane
