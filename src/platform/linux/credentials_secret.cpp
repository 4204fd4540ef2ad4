/*
 * Keeps the sign-in secret in the desktop's Secret Service through libsecret, keyed by the service
 * name given at construction and the user kCredentialUser. Each call takes a mutex, checks that
 * the service can be reached, then runs a synchronous lookup, store or clear. Any GError becomes a
 * failed result carrying a message.
 */
#include <libsecret/secret.h>

#include <fmt/format.h>

#include <mutex>

#include "platform/credentials.h"

namespace orvane::platform {
namespace {

// Items match on the service and user attributes only, since name matching is off; the entry with
// a null name ends the attribute list.
const SecretSchema* schema() {
  static const SecretSchema s = {"online.orvanehq.desktop.Credential",
                                 SECRET_SCHEMA_DONT_MATCH_NAME,
                                 {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};
  return &s;
}

// Frees the GError a libsecret call leaves behind when the scope ends; text() falls back to a
// fixed message when no error or message is set.
struct ErrorOwner {
  GError* error = nullptr;
  ~ErrorOwner() {
    if (error) g_error_free(error);
  }
  std::string text() const { return error && error->message ? error->message : "unknown error"; }
};

class SecretServiceStore final : public CredentialStore {
 public:
  explicit SecretServiceStore(std::string service) : service_(std::move(service)) {}

  Result<std::optional<std::string>> read() override {
    std::lock_guard lock(mutex_);
    if (auto opened = open(); !opened) return std::unexpected(opened.error());
    ErrorOwner e;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &e.error, "service", service_.c_str(), "user",
                                                kCredentialUser.data(), nullptr);
    if (e.error) return fail(fmt::format("Could not read the saved sign-in: {}", e.text()));
    // No error and a null secret means nothing is saved: an empty optional. Otherwise the string
    // is copied, then freed with secret_password_free.
    if (!secret) return std::optional<std::string>();
    std::string value(secret);
    secret_password_free(secret);
    return std::optional<std::string>(std::move(value));
  }

  Status save(std::string_view secret) override {
    std::lock_guard lock(mutex_);
    if (auto opened = open(); !opened) return opened;
    ErrorOwner e;
    std::string value(secret);
    // The label joins the two attributes as "service (user)".
    std::string label = fmt::format("{} ({})", service_, kCredentialUser);
    gboolean ok =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &e.error,
                                   "service", service_.c_str(), "user", kCredentialUser.data(), nullptr);
    // A FALSE return counts as failure even when no GError was set.
    if (!ok || e.error) return fail(fmt::format("Could not save the sign-in: {}", e.text()));
    return {};
  }

  Status remove() override {
    std::lock_guard lock(mutex_);
    if (auto opened = open(); !opened) return opened;
    ErrorOwner e;
    // FALSE without an error means nothing was saved, which is fine.
    secret_password_clear_sync(schema(), nullptr, &e.error, "service", service_.c_str(), "user", kCredentialUser.data(),
                               nullptr);
    if (e.error) return fail(fmt::format("Could not remove the saved sign-in: {}", e.text()));
    return {};
  }

 private:
  // Reaching the Secret Service at all; libsecret keeps the connection for later calls.
  Status open() {
    ErrorOwner e;
    // This only checks that the service can be reached; the returned reference is dropped at once.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &e.error);
    if (!service) return fail(fmt::format("Credential store unavailable: {}", e.text()));
    g_object_unref(service);
    return {};
  }

  std::mutex mutex_;
  std::string service_;
};

}  // namespace

std::unique_ptr<CredentialStore> make_credential_store(std::string service) {
  return std::make_unique<SecretServiceStore>(std::move(service));
}

}  // namespace orvane::platform
