#include "core/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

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
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(Error::file(std::strerror(errno)));
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return fail(Error::file(std::strerror(errno)));
  return data;
}

}  // namespace orvane::files
