#pragma once
// Leftovers of an earlier run: processes of this same program, this user and this data folder
// that are not us. They could hold the database or grab our shortcuts.
#include <filesystem>

namespace orvane::desktop {

// Forcibly ends them; returns how many were ended.
int end_stray_processes(const std::filesystem::path& data_folder);

}  // namespace orvane::desktop
