// The account token as a generic credential in the Windows Credential Manager of the signed-in
// user: target "{user}.{service}", user name "{user}", the secret as UTF-16 text, kept across
// log-ons (enterprise persistence: it roams with the profile).
#include <windows.h>
#include <wincred.h>

#include <fmt/format.h>

#include <mutex>

#include "platform/credentials.h"
#include "platform/windows/win_text.h"

namespace orvane::platform {
namespace {

// Each call holds mutex_, so read, save and remove on one store object run one at a time; target_
// and user_ are fixed at construction.
class CredentialManagerStore final : public CredentialStore {
 public:
  explicit CredentialManagerStore(std::string service)
      : target_(win::wide(fmt::format("{}.{}", kCredentialUser, service))), user_(win::wide(kCredentialUser)) {}

  Result<std::optional<std::string>> read() override {
    std::lock_guard lock(mutex_);
    PCREDENTIALW credential = nullptr;
    // ERROR_NOT_FOUND means nothing is saved and gives an empty optional; any other failure is
    // reported with the system's text.
    if (!CredReadW(target_.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
      DWORD error = GetLastError();
      if (error == ERROR_NOT_FOUND) return std::optional<std::string>();
      return fail(fmt::format("Could not read the saved sign-in: {}", win::error_text(error)));
    }
    // The blob size is in bytes and is divided into UTF-16 units, so a 10-byte blob gives 5
    // characters; the text is copied before CredFree releases the credential.
    std::wstring secret(reinterpret_cast<const wchar_t*>(credential->CredentialBlob),
                        credential->CredentialBlobSize / sizeof(wchar_t));
    CredFree(credential);
    return std::optional(win::utf8(secret));
  }

  Status save(std::string_view secret) override {
    std::lock_guard lock(mutex_);
    // A local UTF-16 copy of the secret, handed to CredWriteW as the blob and wiped afterwards
    // whether or not the write worked.
    std::wstring blob = win::wide(secret);
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target_.data();
    credential.UserName = user_.data();
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size() * sizeof(wchar_t));
    credential.Persist = CRED_PERSIST_ENTERPRISE;
    bool saved = CredWriteW(&credential, 0);
    // The error code is read right after the write, before the wipe.
    DWORD error = saved ? 0 : GetLastError();
    SecureZeroMemory(blob.data(), blob.size() * sizeof(wchar_t));
    if (!saved) return fail(fmt::format("Could not save the sign-in: {}", win::error_text(error)));
    return {};
  }

  Status remove() override {
    std::lock_guard lock(mutex_);
    if (CredDeleteW(target_.c_str(), CRED_TYPE_GENERIC, 0)) return {};
    DWORD error = GetLastError();
    // Deleting a credential that doesn't exist counts as success.
    if (error == ERROR_NOT_FOUND) return {};
    return fail(fmt::format("Could not remove the saved sign-in: {}", win::error_text(error)));
  }

 private:
  std::mutex mutex_;
  std::wstring target_;
  std::wstring user_;
};

}  // namespace

std::unique_ptr<CredentialStore> make_credential_store(std::string service) {
  return std::make_unique<CredentialManagerStore>(std::move(service));
}

}  // namespace orvane::platform
