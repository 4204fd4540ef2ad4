#pragma once
// The one saved secret of the app: the account token, kept in the OS's credential store under
// service "Orvane" and user "device-token" (Linux: Secret Service attributes, through libsecret).
// Every operation returns one of the store's sentences on failure; the secret itself never appears
// in one.
//
// Thread-safe: each store serialises its own operations.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"

namespace orvane::platform {

inline constexpr std::string_view kCredentialService = "Orvane";
inline constexpr std::string_view kCredentialUser = "device-token";

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // The saved secret, or none when nothing is saved.
  virtual Result<std::optional<std::string>> read() = 0;
  // Saves the secret, replacing any earlier one.
  virtual Status save(std::string_view secret) = 0;
  // Removes the secret; nothing saved counts as done.
  virtual Status remove() = 0;
};

// The OS's credential store. `service` names the entry's service; tests pass their own to keep out
// of each other's (and the user's) way.
std::unique_ptr<CredentialStore> make_credential_store(std::string service = std::string(kCredentialService));

// FOR TESTS ONLY: a plain 0600 file in the data folder, for machines without a credential store (the
// browser host's `--credentials file`). The token is stored unencrypted.
inline constexpr std::string_view kTestCredentialFileName = "test-only-credential.txt";
std::unique_ptr<CredentialStore> make_test_file_store(std::filesystem::path data_dir);

}  // namespace orvane::platform
