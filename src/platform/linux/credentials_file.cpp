// FOR TESTS ONLY: the token in a plain 0600 file, for machines without a Secret Service.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/files.h"
#include "platform/credentials.h"

namespace orvane::platform {
namespace {

// Keeps the secret as the whole contents of one file in dir_. The mutex serialises read, save and
// remove within this object only, not across processes.
class TestFileStore final : public CredentialStore {
 public:
  explicit TestFileStore(std::filesystem::path data_dir) : dir_(std::move(data_dir)) {}

  Result<std::optional<std::string>> read() override {
    std::lock_guard lock(mutex_);
    int fd = ::open(path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      // A missing file means nothing is saved: an empty optional, not an error.
      if (errno == ENOENT) return std::optional<std::string>();
      return fail(fmt::format("Could not read the saved sign-in: {}", std::strerror(errno)));
    }
    std::string value;
    char buffer[4096];
    // Reads to end of file in 4096-byte chunks, so a secret of any length comes back whole and
    // exactly as stored.
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0) {
        int err = errno;
        ::close(fd);
        return fail(fmt::format("Could not read the saved sign-in: {}", std::strerror(err)));
      }
      if (n == 0) break;
      value.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return std::optional<std::string>(std::move(value));
  }

  Status save(std::string_view secret) override {
    std::lock_guard lock(mutex_);
    if (auto made = files::create_private_folders(dir_); !made)
      return fail(fmt::format("Credential store unavailable: {}", made.error().detail()));
    // Written beside the target with owner-only permissions, then renamed over it.
    auto temp = path().string() + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail(fmt::format("Could not save the sign-in: {}", std::strerror(errno)));
    ::fchmod(fd, 0600);
    bool ok = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size()) && ::fsync(fd) == 0;
    // errno is kept before close, so the message shows why the write or fsync failed.
    int err = errno;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path().c_str()) != 0) {
      // When write and fsync worked, the failure is the rename's, so its errno replaces the saved
      // one; the temp file is deleted either way.
      if (ok) err = errno;
      ::unlink(temp.c_str());
      return fail(fmt::format("Could not save the sign-in: {}", std::strerror(err)));
    }
    return {};
  }

  Status remove() override {
    std::lock_guard lock(mutex_);
    // Removing a file that does not exist counts as success.
    if (::unlink(path().c_str()) != 0 && errno != ENOENT)
      return fail(fmt::format("Could not remove the saved sign-in: {}", std::strerror(errno)));
    return {};
  }

 private:
  std::filesystem::path path() const { return dir_ / kTestCredentialFileName; }
  std::mutex mutex_;
  std::filesystem::path dir_;
};

}  // namespace

std::unique_ptr<CredentialStore> make_test_file_store(std::filesystem::path data_dir) {
  return std::make_unique<TestFileStore>(std::move(data_dir));
}

}  // namespace orvane::platform
