// The file helpers that need the OS, on POSIX: modes given at creation, fsync, and folder entries.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/files.h"
#include "core/files_os.h"
#include "core/text.h"

namespace orvane::files {
namespace fs = std::filesystem;
// POSIX paths are bytes; most are UTF-8 already.
std::string path_to_utf8(const fs::path& path) { return text::lossy_utf8(path.native()); }
std::string path_for_c(const fs::path& path) { return path.native(); }

namespace {

std::unexpected<Error> os_error(int error_number) { return fail(Error::file(std::strerror(error_number))); }

// An open descriptor that is closed once, with the close's own error available to those who ask.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // 0, or the errno of a failed close (a delayed write error shows up here on some file systems).
  int close() {
    int result = ::close(fd_) == 0 ? 0 : errno;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Takes group and other access away from an open regular file. Devices and the like are left as
// they are: their modes are the system's, not ours.
int restrict_open_file(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode) || (info.st_mode & 077) == 0) return 0;
  return ::fchmod(fd, info.st_mode & 0700) == 0 ? 0 : errno;
}

int write_fully(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Forces the folder's entries (a rename into it) to disk. Some file systems can't sync a folder
// and say so with EINVAL; that is no failure of ours.
int sync_folder(const fs::path& folder) {
  Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return errno;
  if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != ENOTSUP) return errno;
  return 0;
}

}  // namespace

Status write_atomically(const fs::path& target, const fs::path& temp, std::string_view text) {
  if (auto folder = create_private_folders(target.parent_path()); !folder) return folder;

  Descriptor out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (out.get() < 0) return os_error(errno);
  // A temp left by an earlier failed save keeps its old mode unless we take it back.
  if (int error = restrict_open_file(out.get())) return os_error(error);
  if (int error = write_fully(out.get(), text)) return os_error(error);
  if (::fsync(out.get()) != 0) return os_error(errno);
  if (int error = out.close()) return os_error(error);

  if (::rename(temp.c_str(), target.c_str()) != 0) return os_error(errno);
  if (int error = sync_folder(target.parent_path())) return os_error(error);
  return {};
}

Status create_private_folders(const fs::path& folder) {
  if (folder.empty()) return {};
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return {};
  auto parent = folder.parent_path();
  if (parent != folder) {
    if (auto made = create_private_folders(parent); !made) return made;
  }
  if (::mkdir(folder.c_str(), 0700) == 0) return {};
  int error = errno;
  // Another process may have made it in the meantime; a file of that name is no folder.
  if (error == EEXIST) return fs::is_directory(folder, ec) ? Status{} : os_error(ENOTDIR);
  return os_error(error);
}

Status ensure_private_file(const fs::path& file) {
  // Non-blocking: a pipe of that name must not hang the start.
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600));
  if (fd.get() < 0) return os_error(errno);
  if (int error = restrict_open_file(fd.get())) return os_error(error);
  return {};
}

os::Tightening os::tighten_to_owner(const fs::path& path, const fs::file_status& status) {
  constexpr auto kShared = fs::perms::group_all | fs::perms::others_all;
  auto perms = status.permissions();
  if ((perms & kShared) == fs::perms::none) return {};
  std::error_code ec;
  fs::permissions(path, perms & fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec) return {.failure = ec.message()};
  return {.changed = true, .failure = {}};
}

}  // namespace orvane::files
