// The portable part of the file helpers; the part that needs the OS is in the platform folder
// (platform/linux/files_posix.cpp).
#include "core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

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

}  // namespace orvane::files
