#pragma once
// Per-user folders of the application: data (settings.json, orvane.db, instance.lock, the desktop
// app's web storage) and logs.
#include <filesystem>

#include "core/error.h"

namespace orvane::platform {

struct AppFolders {
  std::filesystem::path data;
  std::filesystem::path logs;
};

// Resolves (does not create) the folders. Fails only when the user's home can't be determined.
Result<AppFolders> resolve_app_folders();

// Start-up, after the logger: creates the data folder owner-only if it is missing, and takes group
// and other access away from the data folder, the app's log folder and everything in them (files
// an older version, a copy or an unpacked backup left readable). Logs once at Info which paths were
// changed, and at Warn what couldn't be. Runs on the starting thread before anything else uses the
// folders.
void make_app_folders_private(const AppFolders& folders);

}  // namespace orvane::platform
