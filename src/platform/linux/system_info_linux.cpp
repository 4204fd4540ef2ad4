// /proc/cpuinfo, /proc/meminfo and /etc/os-release.
#include <unistd.h>

#include <fstream>
#include <optional>

#include "core/numbers.h"
#include "core/text.h"
#include "platform/system_info.h"

namespace orvane::platform {
namespace {

// Gives the trimmed text after the first colon when the trimmed text before it equals key exactly,
// e.g. "MemTotal:   16318420 kB" with key "MemTotal" gives "16318420 kB".
std::optional<std::string> value_after_colon(const std::string& line, std::string_view key) {
  if (!line.starts_with(key)) return std::nullopt;
  auto colon = line.find(':');
  if (colon == std::string::npos) return std::nullopt;
  // "model name\t: ..." must not match "model" alone: the key must end where white space starts.
  auto name = text::trim(std::string_view(line).substr(0, colon));
  if (name != key) return std::nullopt;
  return std::string(text::trim(std::string_view(line).substr(colon + 1)));
}

// "16318420 kB" (the value after "MemTotal:") -> bytes
std::optional<std::uint64_t> meminfo_bytes(std::string_view text) {
  auto space = text.find(' ');
  // The number is the text before the first space; a unit other than kB, or none, leaves it as
  // read.
  auto number = parse_number<std::uint64_t>(text.substr(0, space));
  if (!number) return std::nullopt;
  auto unit = space == std::string_view::npos ? std::string() : text::trim(text.substr(space));
  // "16318420 kB" gives 16318420 * 1024 = 16710062080 bytes.
  return unit == "kB" ? *number * 1024 : *number;
}

std::string os_pretty_name() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("PRETTY_NAME=")) continue;
    // 12 is the length of "PRETTY_NAME="; matching single or double quotes around the value are
    // stripped, so PRETTY_NAME="Some OS" gives Some OS.
    std::string value = line.substr(12);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    // An empty value keeps searching later lines; no match or an unreadable file gives "Unknown".
    if (!value.empty()) return value;
  }
  return "Unknown";
}

}  // namespace

Result<SystemInfo> read_system_info() {
  SystemInfo info;
  // The OS name never fails the call, unlike the CPU and memory reads below.
  info.os = os_pretty_name();

  std::ifstream cpuinfo("/proc/cpuinfo");
  if (!cpuinfo) return fail("/proc/cpuinfo can't be read");
  std::string line;
  // Only the first matching line is kept; if none matches, cpu_brand keeps its default.
  while (std::getline(cpuinfo, line)) {
    if (auto brand = value_after_colon(line, "model name")) {
      info.cpu_brand = *brand;
      break;
    }
  }
  // Counts processors online now, not the entries in /proc/cpuinfo.
  long cores = sysconf(_SC_NPROCESSORS_ONLN);
  if (cores <= 0) return fail("the number of processors is unknown");
  info.logical_cores = static_cast<std::uint32_t>(cores);

  std::ifstream meminfo("/proc/meminfo");
  if (!meminfo) return fail("/proc/meminfo can't be read");
  std::optional<std::uint64_t> total, available;
  // Every line is checked against both keys; a value that does not parse sets that total to
  // nullopt, which fails the call below.
  while (std::getline(meminfo, line)) {
    if (auto v = value_after_colon(line, "MemTotal")) total = meminfo_bytes(*v);
    if (auto v = value_after_colon(line, "MemAvailable")) available = meminfo_bytes(*v);
  }
  if (!total || !available) return fail("/proc/meminfo has no memory totals");
  // Shifting by 20 divides by 1048576 and rounds down: 16710062080 bytes gives 15935 MB.
  info.total_memory_mb = *total >> 20;
  info.available_memory_mb = *available >> 20;
  return info;
}

std::string_view os_family() { return "linux"; }

}  // namespace orvane::platform
