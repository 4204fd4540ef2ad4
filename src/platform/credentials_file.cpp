// FOR TESTS ONLY: the token in a plain owner-only file, for machines without a credential store.
// Built on the core's file layer, so it is the same on every OS.
#include <fmt/format.h>

#include <mutex>
#include <system_error>

#include "core/files.h"
#include "platform/credentials.h"

namespace orvane::platform {
namespace {

// Every operation holds mutex_ for its whole run, so reads, saves and removes on one store never
// interleave.
class TestFileStore final : public CredentialStore {
 public:
  explicit TestFileStore(std::filesystem::path data_dir) : dir_(std::move(data_dir)) {}

  Result<std::optional<std::string>> read() override {
    std::lock_guard lock(mutex_);
    std::error_code error;
    // A missing file means nothing is saved, which is an empty optional and not an error. A
    // failure of the existence check itself is reported as an error.
    if (!std::filesystem::exists(path(), error)) {
      if (!error) return std::optional<std::string>();
      return fail(fmt::format("Could not read the saved sign-in: {}", error.message()));
    }
    auto value = files::read_all(path());
    if (!value) return fail(fmt::format("Could not read the saved sign-in: {}", value.error().detail()));
    return std::optional(std::move(*value));
  }

  Status save(std::string_view secret) override {
    std::lock_guard lock(mutex_);
    // The data folder is created owner-only before writing, since this store may be the first to
    // need it.
    if (auto made = files::create_private_folders(dir_); !made)
      return fail(fmt::format("Credential store unavailable: {}", made.error().detail()));
    auto temp = path();
    temp += ".tmp";
    if (auto written = files::write_atomically(path(), temp, secret); !written) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return fail(fmt::format("Could not save the sign-in: {}", written.error().detail()));
    }
    return {};
  }

  Status remove() override {
    std::lock_guard lock(mutex_);
    std::error_code error;
    // std::filesystem::remove reports no error when the file is absent, so removing with nothing
    // saved succeeds.
    std::filesystem::remove(path(), error);
    if (error) return fail(fmt::format("Could not remove the saved sign-in: {}", error.message()));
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
