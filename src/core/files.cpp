// The portable part of the file helpers; the part that needs the OS is in the platform folder
// (core/files_os.h, and the rest of files.h there).
#include "core/files.h"

#include "core/files_os.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

namespace orvane::files {
namespace fs = std::filesystem;

namespace {

// The file's bytes, at most `max_bytes` of them.
Result<std::string> read_up_to(const fs::path& path, std::size_t max_bytes) {
  // stdio rather than streams: streams throw on some read errors (a folder, for one).
  std::FILE* in = std::fopen(path_for_c(path).c_str(), "rb");
  if (!in) return fail(Error::file(std::strerror(errno)));
  std::string data;
  char buffer[65536];
  std::size_t n = 0;
  while (data.size() < max_bytes &&
         (n = std::fread(buffer, 1, std::min(sizeof buffer, max_bytes - data.size()), in)) > 0)
    data.append(buffer, n);
  int read_errno = std::ferror(in) ? errno : 0;
  std::fclose(in);
  if (read_errno) return fail(Error::file(std::strerror(read_errno)));
  return data;
}

}  // namespace

// On POSIX the bytes are kept as they are; elsewhere they are decoded as UTF-8.
fs::path path_from_utf8(std::string_view utf8) {
  return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

Result<std::string> read_all(const fs::path& path) { return read_up_to(path, std::numeric_limits<std::size_t>::max()); }

Result<std::optional<std::string>> read_at_most(const fs::path& path, std::size_t max_bytes) {
  // One byte more than allowed tells a longer file from one that fits exactly.
  auto data = read_up_to(path, max_bytes == std::numeric_limits<std::size_t>::max() ? max_bytes : max_bytes + 1);
  if (!data) return std::unexpected(data.error());
  if (data->size() > max_bytes) return std::optional<std::string>{};
  return std::optional(std::move(*data));
}

Tightened restrict_to_owner(const fs::path& root) {
  Tightened out;
  auto tighten = [&](const fs::path& path, const fs::file_status& status) {
    if (fs::is_symlink(status) || !fs::exists(status)) return;
    auto tightened = os::tighten_to_owner(path, status);
    if (!tightened.failure.empty())
      out.failures.push_back(path_to_utf8(path) + ": " + tightened.failure);
    else if (tightened.changed)
      out.changed.push_back(path);
  };

  std::error_code ec;
  auto root_status = fs::status(root, ec);  // a data folder moved elsewhere and linked back counts
  if (ec) {
    if (ec != std::errc::no_such_file_or_directory) out.failures.push_back(path_to_utf8(root) + ": " + ec.message());
    return out;
  }
  tighten(root, root_status);
  if (!fs::is_directory(root_status)) return out;

  // Links (and on Windows junctions) inside are not followed: the walk stays inside our own folder.
  fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    std::error_code status_error;
    auto status = walk->symlink_status(status_error);
    if (status_error)
      out.failures.push_back(path_to_utf8(walk->path()) + ": " + status_error.message());
    else
      tighten(walk->path(), status);
  }
  if (ec) out.failures.push_back(path_to_utf8(root) + ": " + ec.message());
  return out;
}

}  // namespace orvane::files
