#include "core/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orvane::files {

Status write_atomically(const std::filesystem::path& target, const std::filesystem::path& temp,
                        std::string_view text) {
  std::error_code ec;
  if (target.has_parent_path()) {
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return fail(Error::file(ec.message()));
  }
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) return fail(Error::file(std::strerror(errno)));
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  int write_errno = errno;
  if (std::fflush(out) != 0) written = false;
  if (std::fclose(out) != 0) written = false;
  if (!written) return fail(Error::file(std::strerror(write_errno ? write_errno : EIO)));
  std::filesystem::rename(temp, target, ec);
  if (ec) return fail(Error::file(ec.message()));
  return {};
}

Result<std::string> read_all(const std::filesystem::path& path) {
  // stdio rather than streams: streams throw on some read errors (a folder, for one).
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return fail(Error::file(std::strerror(errno)));
  std::string data;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) data.append(buffer, n);
  int read_errno = std::ferror(in) ? errno : 0;
  std::fclose(in);
  if (read_errno) return fail(Error::file(std::strerror(read_errno)));
  return data;
}

}  // namespace orvane::files
