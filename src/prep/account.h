#pragma once
// The account token for its whole life: signing in (browser device link, e-mail and password, or
// account creation), keeping it in the credential store, reporting the account state, signing out,
// and the two conventions of every token-bearing call (refuse without a saved sign-in; treat a
// refused token as an ended session).
//
// The token is read from the store whenever needed; no copy is kept in memory. It is never logged
// and never put into a message or an address.
//
// Threads: every operation blocks (credential store, HTTP) and runs on a worker thread. The link
// poll runs on a thread of its own per started link; the link slot's mutex is held only to swap or
// take a flow. A poll step that saves the token or sends an event holds the account's open lock
// (shared) and then its flow's mutex, never across a request; cancelling or closing waits for such
// a step. Events may be sent from any of these threads.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "api/api_error.h"
#include "core/error.h"
#include "core/json.h"
#include "platform/credentials.h"
#include "platform/opener.h"

namespace orvane::prep {

inline constexpr std::string_view kNoSignInMessage = "Connect your Orvane account on the Account page first.";
inline constexpr std::string_view kUnsafeLinkMessage = "The server returned an unsafe sign-in link.";

// "account-changed" statuses.
inline constexpr std::string_view kSignedIn = "signedIn";
inline constexpr std::string_view kSignedOut = "signedOut";
inline constexpr std::string_view kLinkFailed = "failed";
inline constexpr std::string_view kLinkDenied = "denied";
inline constexpr std::string_view kLinkExpired = "expired";

using AccountEvent = std::function<void(std::string_view status)>;

// "Orvane on {computer name}", or "Orvane on this PC" when the name is unknown.
std::string device_name();

// Token conventions for every Part that calls the service with the account token.
Result<std::optional<std::string>> saved_token(platform::CredentialStore& store);
Status save_token(platform::CredentialStore& store, std::string_view token);
Status forget_token(platform::CredentialStore& store);
// The token, or "Connect your Orvane account on the Account page first." without a saved sign-in.
Result<std::string> require_token(platform::CredentialStore& store);
// For a refused token (Unauthorized): removes the saved sign-in and sends "signedOut", ignoring
// failures of either. Returns the error's message in every case.
std::string handle_unauthorized(platform::CredentialStore& store, const AccountEvent& emit, const api::ApiError& error);

// Whether a verification address may be opened: https to any host, or plain http to "localhost" or
// "127.0.0.1" only; in either case without user info and in the plain form parse_web_address reads.
bool is_safe_sign_in_link(std::string_view url);

// One started browser link. Cancelled at most once; cancelling wakes its poll thread, which then
// ends without polling again, without saving a token and without an event.
class LinkFlow {
 public:
  // Once cancel() returns, no step of the flow runs any more (a step in progress is waited for).
  void cancel();
  bool cancelled() const;
  // Sleeps for `duration` unless cancelled first. Returns true when cancelled.
  bool wait_cancelled(std::chrono::milliseconds duration);
  // Runs `step` unless the flow is cancelled, holding off cancel() meanwhile. False when cancelled.
  bool run_unless_cancelled(const std::function<void()>& step);

 private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool cancelled_ = false;
};

// The flow of the newest link start, if any.
class LinkSlot {
 public:
  // Puts `flow` in the slot and cancels the flow it replaces.
  void replace(std::shared_ptr<LinkFlow> flow);
  // Takes the flow out of the slot and cancels it.
  void cancel();

 private:
  std::mutex mutex_;
  std::shared_ptr<LinkFlow> flow_;
};

struct AccountDeps {
  std::function<std::string()> base_url;  // the current apiBaseUrl setting
  std::shared_ptr<platform::CredentialStore> credentials;
  std::shared_ptr<platform::Opener> opener;
  AccountEvent emit;  // sends "account-changed" {"status"} to every window
  std::function<std::string()> device_name = prep::device_name;
};

// The account commands. Created once; shared with each link poll thread it starts.
class Account : public std::enable_shared_from_this<Account> {
 public:
  static std::shared_ptr<Account> create(AccountDeps deps);

  platform::CredentialStore& credentials() const { return *deps_.credentials; }
  const AccountEvent& emitter() const { return deps_.emit; }
  std::string handle_unauthorized(const api::ApiError& error) const;

  // {"signedIn": false}, or the service's account object with "signedIn": true.
  Result<Json> status() const;
  // {"userCode", "verificationUrl", "expiresIn"}; polling goes on in the background.
  Result<Json> start_link();
  void cancel_link();
  Status login(const std::string& email, const std::string& password) const;
  Status register_account(const std::string& name, const std::string& email, const std::string& password,
                          bool accept_terms) const;
  Status sign_out() const;

  // At shutdown, before what the dependencies refer to goes away: cancels the link flow and makes
  // any poll thread still running (its request may be in flight) end without touching them.
  void close();

  // The wait between link polls for the service's interval: 2 to 10 seconds.
  static std::chrono::seconds poll_wait(std::uint64_t interval_seconds);

 private:
  explicit Account(AccountDeps deps) : deps_(std::move(deps)) {}
  Status sign_in_with(std::string_view path, const OrderedJson& body) const;
  void poll_link(std::shared_ptr<LinkFlow> flow, std::string device_code, std::uint64_t interval,
                 std::uint64_t expires_in) const;
  // For poll threads: runs `step` (which may use deps_) only while the account is open and the flow
  // current; close() and cancel() wait for a step in progress. False when it did not run.
  bool while_current(LinkFlow& flow, const std::function<void()>& step) const;

  AccountDeps deps_;
  LinkSlot link_slot_;
  // Shared while a poll step uses deps_, unique to close. Taken before a flow's own mutex.
  mutable std::shared_mutex open_mutex_;
  bool closed_ = false;
};

}  // namespace orvane::prep
