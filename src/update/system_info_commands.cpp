#include "update/system_info_commands.h"

#include <fmt/format.h>

#include "commands/reply.h"
#include "core/app_identity.h"
#include "platform/system_info.h"

namespace orvane::update {
namespace {

using commands::Reply;

Reply system_info() {
  auto info = platform::read_system_info();
  if (!info) return std::unexpected(fmt::format("Could not read system information: {}", info.error().message()));
  return Json{{"appVersion", app::kVersion},
              {"os", info->os},
              {"cpuBrand", info->cpu_brand},
              {"logicalCores", info->logical_cores},
              {"totalMemoryMb", info->total_memory_mb},
              {"availableMemoryMb", info->available_memory_mb}};
}
}  // namespace

void register_system_info_commands(commands::Dispatcher& dispatcher) {
  dispatcher.add({"get_system_info", {}, commands::RunsOn::Main, [](const commands::Call&) { return system_info(); }});
}

}  // namespace orvane::update
