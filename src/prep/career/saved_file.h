#pragma once
// Files the user saves from the pages (exports, downloads) at the path their own save dialog
// returned. The file is replaced whole or not at all, through a temporary file beside it.
//
// Threads: blocking file work for a worker thread; no shared state, so any thread may call it. Two
// saves to one path at once each use a temporary name of their own.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/error.h"

namespace orvane::prep {

// Writes `bytes` to `path` atomically and returns how many were written. On failure the file is
// left as it was and the error is "Could not save the file: {OS text}".
Result<std::uint64_t> save_user_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace orvane::prep
