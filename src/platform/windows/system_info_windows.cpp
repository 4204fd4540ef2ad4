// The machine from the system's own figures: product name from the registry, the processor's brand
// string, the logical processors of all groups, and the memory status.
#include <windows.h>

#include "core/text.h"
#include "platform/system_info.h"
#include "platform/windows/registry.h"
#include "platform/windows/win_text.h"

namespace orvane::platform {

Result<SystemInfo> read_system_info() {
  SystemInfo info;
  info.os = win::windows_product_name().value_or("Unknown");
  if (info.os.empty()) info.os = "Unknown";
  auto brand = win::machine_string(L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"ProcessorNameString");
  info.cpu_brand = std::string(text::trim(brand.value_or("")));

  info.logical_cores = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  if (info.logical_cores == 0) return fail("the number of processors is unknown: " + win::last_error_text());

  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof memory;
  if (!GlobalMemoryStatusEx(&memory)) return fail("the memory status can't be read: " + win::last_error_text());
  info.total_memory_mb = memory.ullTotalPhys / (1024 * 1024);
  info.available_memory_mb = memory.ullAvailPhys / (1024 * 1024);
  return info;
}

std::string_view os_family() { return "windows"; }

}  // namespace orvane::platform
