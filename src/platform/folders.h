#pragma once
// Per-user folders of the application: data (settings.json, orvane.db, instance.lock) and logs.
#include <filesystem>

#include "core/error.h"

namespace orvane::platform {

struct AppFolders {
  std::filesystem::path data;
  std::filesystem::path logs;
};

// Resolves (does not create) the folders. Fails only when the user's home can't be determined.
Result<AppFolders> resolve_app_folders();

}  // namespace orvane::platform
