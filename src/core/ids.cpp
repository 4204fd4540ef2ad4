/*
 * Makes random version-4 UUID strings for row ids, the current wall-clock time in milliseconds,
 * and 128-bit hex tokens. Ids come from a Mersenne Twister kept per thread and seeded once from
 * std::random_device; tokens read std::random_device directly on every call.
 */
#include "core/ids.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>

namespace orvane {
namespace {

std::array<std::uint8_t, 16> random_bytes() {
  // std::random_device reads the OS entropy source; one generator per thread seeded from it.
  thread_local std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  std::array<std::uint8_t, 16> bytes{};
  // Two 64-bit draws fill the 16 bytes, least significant byte first.
  for (int i = 0; i < 2; ++i) {
    std::uint64_t word = generator();
    for (int b = 0; b < 8; ++b) bytes[i * 8 + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
  return bytes;
}

}  // namespace

std::string new_id() {
  auto b = random_bytes();
  // Sets the version nibble to 4 in byte 6 and the variant bits to 10 in byte 8, as RFC 4122
  // random UUIDs require; every other bit stays random.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  // 32 hex digits, 4 hyphens and the terminator make 37.
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

std::int64_t now_ms() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  // A clock set before 1970 gives 0 rather than a negative time.
  return ms < 0 ? 0 : ms;
}

std::string random_hex_token() {
  std::random_device device;  // tokens come straight from the OS source, not the row-id generator
  std::string out;
  // Four draws of eight hex digits each give 32 characters.
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
    out += part;
  }
  return out;
}

}  // namespace orvane
