#pragma once
// What the machine is: operating system name, processor and memory. Any thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"

namespace orvane::platform {

struct SystemInfo {
  std::string os;  // the system's own product name, or "Unknown"
  std::string cpu_brand;
  std::uint32_t logical_cores = 0;
  std::uint64_t total_memory_mb = 0;
  std::uint64_t available_memory_mb = 0;
};

// Fails with the reader's text when the processor or memory figures can't be read.
Result<SystemInfo> read_system_info();

// The running OS as pages name it: "linux" or "windows" (key names, window controls).
std::string_view os_family();

}  // namespace orvane::platform
