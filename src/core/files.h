#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "core/error.h"

namespace orvane::files {

// Writes text to `temp` beside the target, then renames it over the target, so readers see the
// old file or the new one, never half of one. Errors carry the OS text (Error::file).
Status write_atomically(const std::filesystem::path& target, const std::filesystem::path& temp,
                        std::string_view text);

// The whole file as bytes. A missing file is reported with kind File and errno ENOENT text.
Result<std::string> read_all(const std::filesystem::path& path);

}  // namespace orvane::files
