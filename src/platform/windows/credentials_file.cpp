// FOR TESTS ONLY: the token in a plain owner-only file, for machines without a credential store.
#include <windows.h>

#include <fmt/format.h>

#include <mutex>

#include "core/files.h"
#include "platform/credentials.h"
#include "platform/windows/win_text.h"

namespace orvane::platform {
namespace {

// The secret is the whole content of one file in the data folder. read, save and remove each hold
// mutex_, so calls on the same store object don't interleave.
class TestFileStore final : public CredentialStore {
 public:
  explicit TestFileStore(std::filesystem::path data_dir) : dir_(std::move(data_dir)) {}

  Result<std::optional<std::string>> read() override {
    std::lock_guard lock(mutex_);
    // Checking first makes a missing file or folder read as no saved sign-in (an empty optional)
    // rather than an error; any other attribute failure is reported.
    if (GetFileAttributesW(path().c_str()) == INVALID_FILE_ATTRIBUTES) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::optional<std::string>();
      return fail(fmt::format("Could not read the saved sign-in: {}", win::error_text(error)));
    }
    auto value = files::read_all(path());
    if (!value) return fail(fmt::format("Could not read the saved sign-in: {}", value.error().detail()));
    return std::optional(std::move(*value));
  }

  Status save(std::string_view secret) override {
    std::lock_guard lock(mutex_);
    // The folders are made owner-only before the write; the temp file sits beside the target as
    // its name plus ".tmp" and is moved over it.
    if (auto made = files::create_private_folders(dir_); !made)
      return fail(fmt::format("Credential store unavailable: {}", made.error().detail()));
    auto temp = path();
    temp += ".tmp";
    if (auto written = files::write_atomically(path(), temp, secret); !written) {
      // Removes any temp file the failed write left behind; an error from this delete is ignored.
      DeleteFileW(temp.c_str());
      return fail(fmt::format("Could not save the sign-in: {}", written.error().detail()));
    }
    return {};
  }

  Status remove() override {
    std::lock_guard lock(mutex_);
    // Removing a sign-in that was never saved counts as success, so remove can be called any
    // number of times.
    if (!DeleteFileW(path().c_str())) {
      DWORD error = GetLastError();
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
        return fail(fmt::format("Could not remove the saved sign-in: {}", win::error_text(error)));
    }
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
