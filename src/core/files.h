#pragma once
// File helpers for the app's own files: atomic and durable rewrites, whole-file reads, and
// owner-only folders and files (everything in the data and log folders is private to the user;
// modes 0700/0600 on POSIX, an owner-only ACL on Windows: platform/windows/files_windows.cpp).
// Errors carry the OS text of the step that failed (Error::file).
//
// Free functions without shared state; safe from any thread (two writers of the same target must
// not run at once: they would share the temporary file).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace orvane::files {

// Writes text to `temp` beside the target (a new temp is owner-only), forces it to disk, renames it
// over the target and forces the folder entry to disk, so even after a crash or power loss the
// target holds the old text or the new one in full. Missing folders are created owner-only. On
// failure the target is untouched (the temp may remain) and the error is the first step's OS text.
Status write_atomically(const std::filesystem::path& target, const std::filesystem::path& temp, std::string_view text);

// The path as UTF-8 text, for showing or storing: bytes that aren't UTF-8 become U+FFFD.
std::string path_to_utf8(const std::filesystem::path& path);

// The path as C libraries take a file name (SQLite, stdio, spdlog): UTF-8, and on Linux the exact
// bytes, so any file can be opened (Windows programs run with the UTF-8 code page). Never pass
// path.c_str() or path.string() instead: on Windows they are UTF-16 or the ANSI code page.
std::string path_for_c(const std::filesystem::path& path);

// A file name given as UTF-8 (by a page, or handed back by a C library) as a path.
std::filesystem::path path_from_utf8(std::string_view utf8);

// The whole file as bytes. A missing file is reported with kind File and errno ENOENT text.
Result<std::string> read_all(const std::filesystem::path& path);

// The file's bytes when it holds at most `max_bytes`, none when it holds more. Reading stops one
// byte past the limit, so a file that grew after its size was checked (or one that never ends, a
// pipe) is not read whole. Errors as read_all.
Result<std::optional<std::string>> read_at_most(const std::filesystem::path& path, std::size_t max_bytes);

// Creates `folder` and any missing parents, each new one owner-only (0700). Folders that already
// exist keep their permissions.
Status create_private_folders(const std::filesystem::path& folder);

// Makes sure `file` exists and is owner-only: a missing file is created empty with 0600, group and
// other access are taken away from an existing one. Only regular files are changed.
Status ensure_private_file(const std::filesystem::path& file);

struct Tightened {
  std::vector<std::filesystem::path> changed;  // lost group or other access
  std::vector<std::string> failures;           // "{path}: {OS text}"
};

// Takes group and other access away from `root` and everything under it. Symbolic links inside are
// neither changed nor followed (the root itself may be one).
Tightened restrict_to_owner(const std::filesystem::path& root);

}  // namespace orvane::files
