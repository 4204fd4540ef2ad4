#pragma once
// Where the running copy serves its pages, so that a second start opens them instead of starting a
// second backend on the same data: a private file in the data folder, there while the copy runs.
// It holds the page token, as the ready line does; the folder is the user's alone.
//
// Threads: the host's starting thread.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"

namespace orvane::browser_host {

Status save_running_address(const std::filesystem::path& data_folder, std::string_view address);
// None when no copy has saved one (or it can't be read).
std::optional<std::string> running_address(const std::filesystem::path& data_folder);
void forget_running_address(const std::filesystem::path& data_folder);

}  // namespace orvane::browser_host
