#pragma once
// The account token for its whole life: signing in (browser device link, e-mail and password, or
// account creation), keeping it in the credential store, reporting the account state, signing out,
// and the two conventions of every token-bearing call (refuse without a saved sign-in; treat a
// refused token as an ended session).
//
// The token is read from the store whenever needed; no copy is kept in memory. It is never logged
// and never put into a message or an address.
//
// Threads: every operation blocks (credential store, HTTP) and runs on a worker thread. Each started
// link polls on a thread of its own, which the account owns: cancelling wakes it, and close() (or
// the destructor) joins every one, so none outlives the dependencies. A poll step that saves the
// token or sends an event holds its flow's mutex, never across a request; cancelling waits for
// such a step. Events may be sent from any of these threads.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
  // Set by the poll thread as it returns, so its thread can be joined without waiting.
  void mark_ended() { ended_ = true; }
  bool ended() const { return ended_; }

 private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool cancelled_ = false;
  std::atomic<bool> ended_ = false;
};

// The poll threads of the started links, each with its flow; the newest flow is the current one.
// Threads: any; the mutex is held to add, take or cancel entries, never while joining.
class LinkThreads {
 public:
  ~LinkThreads() { close(); }

  // Cancels every earlier flow, joins the threads that have already ended, and runs `poll` for
  // `flow` on a new thread, which marks the flow ended when `poll` returns. False once closed.
  bool start(std::shared_ptr<LinkFlow> flow, std::function<void()> poll);
  // Cancels every flow; their threads end soon after (a request in flight is waited for).
  void cancel();
  // Cancels every flow, refuses later starts and joins every thread. Never from a poll thread.
  void close();

 private:
  struct Entry {
    std::shared_ptr<LinkFlow> flow;
    std::thread thread;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
  bool closed_ = false;
};

struct AccountDeps {
  std::function<std::string()> base_url;  // the current apiBaseUrl setting
  std::shared_ptr<platform::CredentialStore> credentials;
  std::shared_ptr<platform::Opener> opener;
  AccountEvent emit;  // sends "account-changed" {"status"} to every window
  std::function<std::string()> device_name = prep::device_name;
};

// The account commands. Created once and shared by the commands; its poll threads use it without
// holding a reference, and end before it does.
class Account {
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

  // At shutdown, before what the dependencies refer to goes away: cancels every link flow and joins
  // the poll threads. A poll request in flight is waited for (up to the HTTP timeout), so the app
  // abandons its calls first. Later link starts fail with "Orvane is closing.". Destroying the
  // account closes it too.
  void close();

  // The wait between link polls for the service's interval: 2 to 10 seconds.
  static std::chrono::seconds poll_wait(std::uint64_t interval_seconds);

 private:
  explicit Account(AccountDeps deps) : deps_(std::move(deps)) {}
  Status sign_in_with(std::string_view path, const OrderedJson& body) const;
  void poll_link(LinkFlow& flow, const std::string& device_code, std::uint64_t interval,
                 std::uint64_t expires_in) const;

  AccountDeps deps_;
  // Last member: destroying it joins the poll threads, which use deps_, before deps_ goes.
  LinkThreads link_threads_;
};

}  // namespace orvane::prep
