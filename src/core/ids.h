#pragma once
#include <cstdint>
#include <string>

namespace orvane {

// A random version-4 UUID, lower-case and hyphenated: the identifier of every stored row.
std::string new_id();

// Wall-clock milliseconds since 1970-01-01 UTC; 0 for a clock set before 1970.
std::int64_t now_ms();

// 128 random bits as 32 lower-case hex digits (tokens that guard local endpoints).
std::string random_hex_token();

}  // namespace orvane
