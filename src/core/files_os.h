#pragma once
// The OS half of the file helpers, compiled into the core from the platform folder
// (platform/linux/files_posix.cpp, platform/windows/files_windows.cpp). Not for other callers.
#include <filesystem>
#include <string>

namespace orvane::files::os {

struct Tightening {
  bool changed = false;  // it lost access for others
  std::string failure;   // the OS text when it couldn't be changed
};

// Makes one file or folder (not a link: its status says which) owner-only when it isn't.
Tightening tighten_to_owner(const std::filesystem::path& path, const std::filesystem::file_status& status);

}  // namespace orvane::files::os
