/*
 * Signs the user in to the service and keeps the resulting token in a platform credential store.
 * Email login and registration post credentials, save the returned token and emit a signed-in
 * status; status() and sign_out() read that token, and an unauthorized reply clears it. The
 * device-link flow posts to a start endpoint, checks the verification address, then polls on a
 * thread held by LinkThreads until approval, denial, expiry or cancellation. Each LinkFlow carries
 * a mutex-guarded cancelled flag, and every outcome of a poll runs under that mutex, so a
 * cancelled or replaced flow neither saves a token nor emits anything.
 */
#include "account/account.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <thread>

#include "api/api_client.h"
#include "api/endpoints.h"
#include "core/app_identity.h"
#include "core/logging.h"
#include "platform/computer_name.h"
#include "account/web_address.h"

namespace orvane::prep {
namespace {

namespace ep = api::endpoints;

// Rejects negative, fractional or non-numeric values with a runtime_error; a missing member throws
// from at() instead.
std::uint64_t unsigned_member(const Json& j, const char* name) {
  const Json& v = j.at(name);
  if (!v.is_number_unsigned()) throw std::runtime_error(fmt::format("'{}' must be an unsigned integer", name));
  return v.get<std::uint64_t>();
}

struct LinkStart {
  std::string device_code;
  std::string user_code;
  std::string verification_url;
  std::uint64_t interval = 0;
  std::uint64_t expires_in = 0;
};
void from_json(const Json& j, LinkStart& out) {
  j.at("deviceCode").get_to(out.device_code);
  j.at("userCode").get_to(out.user_code);
  j.at("verificationUrl").get_to(out.verification_url);
  out.interval = unsigned_member(j, "interval");
  out.expires_in = unsigned_member(j, "expiresIn");
}

struct Poll {
  std::string status;
  std::optional<std::string> token;
};
// An absent or null token leaves the optional empty, which poll_link treats like pending.
void from_json(const Json& j, Poll& out) {
  j.at("status").get_to(out.status);
  auto it = j.find("token");
  if (it != j.end() && !it->is_null()) out.token = it->get<std::string>();
}

struct PasswordAuth {
  std::string token;
};
void from_json(const Json& j, PasswordAuth& out) { j.at("token").get_to(out.token); }

void send(const AccountEvent& emit, std::string_view status) {
  // With no listener set this sends nothing.
  if (!emit) return;
  try {
    emit(status);
  } catch (...) {
    // A window that can't be told is no reason to fail the operation.
  }
}

// Far beyond any real link lifetime; keeps the deadline arithmetic from overflowing.
constexpr std::uint64_t kLongestLinkSeconds = 7 * 24 * 3600;

}  // namespace

std::string device_name() {
  auto name = platform::computer_name();
  return fmt::format("Orvane on {}", name ? *name : std::string("this PC"));
}

Result<std::optional<std::string>> saved_token(platform::CredentialStore& store) { return store.read(); }

Status save_token(platform::CredentialStore& store, std::string_view token) { return store.save(token); }

Status forget_token(platform::CredentialStore& store) { return store.remove(); }

// Three outcomes: a store read error is passed through, no saved token becomes kNoSignInMessage,
// otherwise the token itself.
Result<std::string> require_token(platform::CredentialStore& store) {
  auto token = store.read();
  if (!token) return std::unexpected(token.error());
  if (!*token) return fail(std::string(kNoSignInMessage));
  return std::move(**token);
}

std::string handle_unauthorized(platform::CredentialStore& store, const AccountEvent& emit,
                                const api::ApiError& error) {
  // Only an unauthorized reply clears the stored token and emits kSignedOut; the removal's own
  // failure is ignored. The error message is returned in every case.
  if (error.is_unauthorized()) {
    (void)store.remove();
    send(emit, kSignedOut);
  }
  return error.message();
}

bool is_safe_sign_in_link(std::string_view url) {
  auto address = parse_web_address(url);
  // An address that does not parse is refused; HTTPS is accepted for any host.
  if (!address) return false;
  if (address->scheme == "https") return true;
  // Plain HTTP never leaves this machine: the host must be exactly the loopback name or address.
  return address->scheme == "http" && (address->host == "localhost" || address->host == "127.0.0.1");
}

void LinkFlow::cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  wake_.notify_all();
}

bool LinkFlow::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

bool LinkFlow::wait_cancelled(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  return wake_.wait_for(lock, duration, [this] { return cancelled_; });
}

// The step runs with the mutex held, so cancel() blocks until a running step finishes; once
// cancel() returns, no step of this flow is running or will start.
bool LinkFlow::run_unless_cancelled(const std::function<void()>& step) {
  std::lock_guard lock(mutex_);
  if (cancelled_) return false;
  step();
  return true;
}

// Partition keeps running flows at the front and moves ended entries out, so their threads are
// joined after the lock is released. Every flow still running is cancelled, so only the newest
// flow can report; those cancelled threads stay listed until a later start or close joins them.
// Returns false once close() has run.
bool LinkThreads::start(std::shared_ptr<LinkFlow> flow, std::function<void()> poll) {
  std::vector<std::shared_ptr<LinkFlow>> earlier;
  std::vector<Entry> ended;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    auto first_ended =
        std::partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.flow->ended(); });
    std::move(first_ended, entries_.end(), std::back_inserter(ended));
    entries_.erase(first_ended, entries_.end());
    for (const auto& entry : entries_) earlier.push_back(entry.flow);
    // The thread marks its flow ended after poll returns, which is how a later start finds it
    // ready to join.
    entries_.push_back({flow, std::thread([flow, poll = std::move(poll)] {
                          poll();
                          flow->mark_ended();
                        })});
  }
  // Outside the lock: cancelling waits for a step in progress, which may be saving a token.
  for (const auto& f : earlier) f->cancel();
  for (auto& entry : ended) entry.thread.join();
  return true;
}

// Only cancels; no thread is joined here, so polls may still be finishing when this returns.
void LinkThreads::cancel() {
  std::vector<std::shared_ptr<LinkFlow>> flows;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) flows.push_back(entry.flow);
  }
  for (const auto& f : flows) f->cancel();
}

// closed_ is set under the same lock start checks, so no thread can be added after the swap. All
// flows are cancelled before any join, letting the threads wind down together rather than one
// after another.
void LinkThreads::close() {
  std::vector<Entry> all;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    all.swap(entries_);
  }
  for (auto& entry : all) entry.flow->cancel();
  for (auto& entry : all) entry.thread.join();
}

std::shared_ptr<Account> Account::create(AccountDeps deps) {
  return std::shared_ptr<Account>(new Account(std::move(deps)));
}

std::string Account::handle_unauthorized(const api::ApiError& error) const {
  return prep::handle_unauthorized(*deps_.credentials, deps_.emit, error);
}

std::chrono::seconds Account::poll_wait(std::uint64_t interval_seconds) {
  // Clamps the server's interval to 2..10 seconds: 0 gives 2 s, 5 gives 5 s, 60 gives 10 s.
  return std::chrono::seconds(std::clamp<std::uint64_t>(interval_seconds, 2, 10));
}

// Without a saved token no request is made. On success the service's object is returned with
// signedIn added; an error other than unauthorized fails with its message and keeps the token.
Result<Json> Account::status() const {
  auto token = saved_token(*deps_.credentials);
  if (!token) return std::unexpected(token.error());
  if (!*token) return Json{{"signedIn", false}};

  api::ApiClient client(deps_.base_url());
  auto me = client.get<api::JsonObject>(ep::kMe.path, **token);
  if (me) {
    Json result = std::move(me->value);
    result["signedIn"] = true;
    return result;
  }
  if (me.error().is_unauthorized()) {
    // The service no longer knows this sign-in: forget it quietly, the page shows signed out.
    if (auto removed = forget_token(*deps_.credentials); !removed) return std::unexpected(removed.error());
    return Json{{"signedIn", false}};
  }
  return fail(me.error().message());
}

// The token is saved before kSignedIn is emitted; if saving fails the error is returned and no
// event goes out.
Status Account::sign_in_with(std::string_view path, const OrderedJson& body) const {
  api::ApiClient client(deps_.base_url());
  auto reply = client.post_anonymous<PasswordAuth>(path, body);
  if (!reply) return fail(reply.error().message());
  if (auto saved = save_token(*deps_.credentials, reply->token); !saved) return saved;
  send(deps_.emit, kSignedIn);
  log::info(log::kPrep, "Signed in with email");
  return {};
}

Status Account::login(const std::string& email, const std::string& password) const {
  OrderedJson body;
  body["email"] = email;
  body["password"] = password;
  body["deviceName"] = deps_.device_name();
  return sign_in_with(ep::kAuthLogin.path, body);
}

Status Account::register_account(const std::string& name, const std::string& email, const std::string& password,
                                 bool accept_terms) const {
  OrderedJson body;
  body["name"] = name;
  body["email"] = email;
  body["password"] = password;
  body["deviceName"] = deps_.device_name();
  body["acceptTerms"] = accept_terms;
  return sign_in_with(ep::kAuthRegister.path, body);
}

// A failed server logout is only logged: the local token is still removed and kSignedOut emitted.
// With no token saved, no request is sent.
Status Account::sign_out() const {
  auto token = saved_token(*deps_.credentials);
  if (!token) return std::unexpected(token.error());
  if (*token) {
    api::ApiClient client(deps_.base_url());
    auto reply = client.post(ep::kAuthLogout.path, **token, Json::object());
    if (!reply) log::warn(log::kPrep, fmt::format("Server sign-out failed: {}", reply.error().message()));
  }
  if (auto removed = forget_token(*deps_.credentials); !removed) return removed;
  send(deps_.emit, kSignedOut);
  return {};
}

// The address is checked before any thread starts, so a refused link leaves nothing polling. A
// browser that fails to open is only logged; the caller still gets the user code and address to
// show.
Result<Json> Account::start_link() {
  api::ApiClient client(deps_.base_url());
  OrderedJson body;
  body["deviceName"] = deps_.device_name();
  auto start = client.post_anonymous<LinkStart>(ep::kAuthStart.path, body);
  if (!start) return fail(start.error().message());
  if (!is_safe_sign_in_link(start->verification_url)) return fail(std::string(kUnsafeLinkMessage));

  auto flow = std::make_shared<LinkFlow>();
  // The thread uses this account without a reference: closing or destroying the account joins it.
  bool started = link_threads_.start(
      flow, [this, flow, device_code = start->device_code, interval = start->interval, expires_in = start->expires_in] {
        poll_link(*flow, device_code, interval, expires_in);
      });
  // start refused because close() has already run.
  if (!started) return fail(std::string(app::kClosingMessage));

  if (deps_.opener) {
    if (auto opened = deps_.opener->open_uri(start->verification_url); !opened)
      log::warn(log::kPrep, fmt::format("Could not open the browser: {}", opened.error().message()));
  }

  return Json{
      {"userCode", start->user_code}, {"verificationUrl", start->verification_url}, {"expiresIn", start->expires_in}};
}

void Account::cancel_link() { link_threads_.cancel(); }

void Account::close() { link_threads_.close(); }

void Account::poll_link(LinkFlow& flow, const std::string& device_code, std::uint64_t interval,
                        std::uint64_t expires_in) const {
  using Clock = std::chrono::steady_clock;
  // expiresIn is capped at seven days before conversion: 900 gives a 15-minute deadline, a huge
  // value still gives seven days.
  const auto deadline = Clock::now() + std::chrono::seconds(std::min(expires_in, kLongestLinkSeconds));
  const auto wait = poll_wait(interval);
  OrderedJson body;
  body["deviceCode"] = device_code;

  // A reply can arrive after the flow was cancelled or replaced, or the app began to close: every
  // outcome runs only while the flow is not cancelled, so such a flow saves nothing and tells nobody.
  auto finish = [&](std::string_view status) { flow.run_unless_cancelled([&] { send(deps_.emit, status); }); };

  // Each pass waits first, so the first request goes out one interval after start, and a cancel
  // during the wait ends the poll silently.
  while (Clock::now() < deadline) {
    if (flow.wait_cancelled(wait)) return;
    api::ApiClient client(deps_.base_url());
    auto reply = client.post_anonymous<Poll>(ep::kAuthPoll.path, body);
    // Cancelled meanwhile (at exit the request itself is abandoned): nothing to report.
    if (flow.cancelled()) return;
    if (reply) {
      if (reply->status == "approved" && reply->token && !reply->token->empty()) {
        // Saving and its event run as one step under the flow's lock: a cancel that lands after
        // the check above still stops the save, and one that lands during it waits for it.
        flow.run_unless_cancelled([&] {
          if (auto saved = save_token(*deps_.credentials, *reply->token); !saved) {
            log::error(log::kPrep, saved.error().message());
            send(deps_.emit, kLinkFailed);
          } else {
            send(deps_.emit, kSignedIn);
          }
        });
        return;
      }
      if (reply->status == "denied") return finish(kLinkDenied);
      continue;  // "pending", or approved without a token yet
    }
    // HTTP 410 means the link expired; any other failure is logged and polling goes on until the
    // deadline.
    if (reply.error().kind() == api::ApiError::Kind::Status && reply.error().status_code() == 410)
      return finish(kLinkExpired);
    log::warn(log::kPrep, fmt::format("Sign-in poll failed: {}", reply.error().message()));
  }
  // Deadline reached without approval or denial.
  finish(kLinkExpired);
}

}  // namespace orvane::prep
