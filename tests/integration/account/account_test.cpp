// Sign-in, account status, sign-out and the browser link against the stand-in service over HTTP,
// with the real credential store (the test desktop's Secret Service; a temp file store outside it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <thread>

#include <fmt/format.h>

#include "api/api_client.h"
#include "core/ids.h"
#include "core/logging.h"
#include "account/account.h"
#include "recording_opener.h"
#include "standin_fixture.h"
#include "support/temp_dir.h"

namespace orvane::prep {
namespace {

using namespace std::chrono_literals;

// "account-changed" statuses in the order they were sent, from any thread.
class Events {
 public:
  // The append happens under the lock; the notify happens after it is released, so a woken waiter
  // does not block on the mutex straight away.
  void push(std::string_view status) {
    {
      std::lock_guard lock(mutex_);
      seen_.emplace_back(status);
    }
    wake_.notify_all();
  }
  // The next status within the time, or "" when none came.
  std::string next(std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wakeups and statuses pushed before the wait began; each status
    // is handed out once, in push order.
    if (!wake_.wait_for(lock, within, [&] { return taken_ < seen_.size(); })) return "";
    return seen_[taken_++];
  }
  // Returns a copy of every status pushed, including those already taken by next().
  std::vector<std::string> all() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::string> seen_;
  // Index of the next status next() hands out; never exceeds seen_.size().
  std::size_t taken_ = 0;
};

std::shared_ptr<platform::CredentialStore> test_store(const std::filesystem::path& dir) {
  // Inside the test desktop the real Secret Service is used, under a service name of this process
  // so parallel tests (and a developer's own sign-in) stay apart.
  if (std::getenv("ORVANE_TEST_ENV_DBUS")) {
    // A process-wide counter, so two stores made in the same process get distinct names: the pid
    // then 0, then the pid then 1.
    static std::atomic<int> serial{0};
    return platform::make_credential_store(fmt::format("Orvane-test-{}-{}", getpid(), serial++));
  }
  // Outside the test desktop, a file store in the test's temp directory is used.
  return platform::make_test_file_store(dir);
}

class AccountTest : public test::StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    if (HasFatalFailure()) return;
    // The address sits behind a shared pointer, so go_offline can rewrite it and the account sees
    // the new value on its next call.
    base_url_ = std::make_shared<std::string>(standin().url());
    store_ = test_store(dir_.path());
    // Clears any token left from an earlier run; a false result means the store cannot be used, so
    // the test stops.
    ASSERT_TRUE(store_->remove()) << "credential store not usable";
    events_ = std::make_shared<Events>();
    opener_ = std::make_shared<test::RecordingOpener>();
    // The account is created last, once every dependency it copies exists.
    account_ = Account::create(deps());
  }
  AccountDeps deps() {
    AccountDeps deps;
    // Captures the shared pointer by value, so the string stays alive as long as any copy of the
    // deps does, and it is read fresh on each call.
    deps.base_url = [url = base_url_] { return *url; };
    deps.credentials = store_;
    deps.opener = opener_;
    // Routes account events into Events; the shared pointer keeps the queue alive even for a
    // thread still holding a copy of the deps.
    deps.emit = [events = events_](std::string_view status) { events->push(status); };
    return deps;
  }
  void TearDown() override {
    // Ends any running link flow before the fixture's members are destroyed, then clears the store
    // so no saved entry outlives the test.
    if (account_) account_->cancel_link();
    if (store_) (void)store_->remove();
  }

  // Returns the saved token, or nullopt when none is saved; a read error also fails the test.
  std::optional<std::string> token() {
    auto t = store_->read();
    EXPECT_TRUE(t) << t.error().message();
    return t ? *t : std::nullopt;
  }
  // Points the account at a loopback port where nothing listens, so every call becomes a transport
  // failure.
  void go_offline() { *base_url_ = "http://127.0.0.1:1"; }
  Json register_default() {
    auto done = account_->register_account("Ada Lovelace", "ada@example.com", "correct horse 7", true);
    EXPECT_TRUE(done) << done.error().message();
    EXPECT_EQ(events_->next(1s), "signedIn");
    return standin().requests().back();
  }
  // Polls of the link flow whose start was the n-th (0-based) link start.
  Json polls() { return standin().requests_to("/api/desktop/auth/poll"); }

  test::TempDir dir_;
  std::shared_ptr<std::string> base_url_;
  std::shared_ptr<platform::CredentialStore> store_;
  std::shared_ptr<Events> events_;
  std::shared_ptr<test::RecordingOpener> opener_;
  std::shared_ptr<Account> account_;
};

// Headers are recorded as [name, value] pairs; names are compared exactly, including case.
bool has_header(const Json& request, std::string_view name) {
  for (const auto& h : request["headers"])
    if (h[0] == name) return true;
  return false;
}

TEST_F(AccountTest, RegisterSavesTheTokenAndStatusShowsTheAccount) {
  log::Capture capture;
  Json request = register_default();
  EXPECT_EQ(request["path"], "/api/desktop/auth/register");
  // Registration is anonymous: no bearer token is sent.
  EXPECT_FALSE(has_header(request, "Authorization"));
  // The body is compared as text, so member order and compact encoding matter, and deviceName
  // comes from device_name().
  EXPECT_EQ(
      request["body"],
      fmt::format(
          R"({{"name":"Ada Lovelace","email":"ada@example.com","password":"correct horse 7","deviceName":"{}","acceptTerms":true}})",
          device_name()));
  auto saved = token();
  ASSERT_TRUE(saved);
  EXPECT_TRUE(capture.contains(log::Level::Info, log::kPrep, "Signed in with email"));

  auto status = account_->status();
  ASSERT_TRUE(status) << status.error().message();
  EXPECT_EQ((*status)["signedIn"], true);
  EXPECT_EQ((*status)["user"]["name"], "Ada Lovelace");
  EXPECT_EQ((*status)["user"]["email"], "ada@example.com");
  EXPECT_EQ((*status)["device"]["name"], device_name());
  // No log line may contain the saved token's text.
  for (const auto& r : capture.records()) EXPECT_EQ(r.message.find(*saved), std::string::npos) << r.message;
}

TEST_F(AccountTest, DeviceNameNamesThisComputer) {
  // rfind with position 0 tests for a prefix; the next line requires something after it.
  EXPECT_EQ(device_name().rfind("Orvane on ", 0), 0u);
  EXPECT_GT(device_name().size(), std::string_view("Orvane on ").size());
}

TEST_F(AccountTest, ServiceRefusalsShowTheServiceSentenceAndChangeNothing) {
  register_default();
  // With the token removed, the refusals below can be checked for saving nothing.
  ASSERT_TRUE(store_->remove());

  auto duplicate = account_->register_account("Ada", "ada@example.com", "another pass 2", true);
  ASSERT_FALSE(duplicate);
  EXPECT_EQ(duplicate.error().message(), "An account with this email already exists.");

  auto wrong = account_->login("ada@example.com", "wrong password");
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().message(), "Wrong email or password.");
  EXPECT_FALSE(token());
  // A refusal emits no event within 300 ms.
  EXPECT_EQ(events_->next(300ms), "");

  // A session-ended reply to a sign-in is shown, but there is no saved sign-in to end.
  ASSERT_TRUE(store_->save("kept-token"));
  // A 401 whose error is "Unauthorized" reads as a session-ended error, yet the token saved just
  // before stays.
  standin().fault({{"path", "/api/desktop/auth/login"}, {"status", 401}, {"body", {{"error", "Unauthorized"}}}});
  auto refused = account_->login("ada@example.com", "correct horse 7");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), api::kSessionEndedMessage);
  EXPECT_EQ(token(), "kept-token");
  EXPECT_EQ(events_->next(300ms), "");
}

TEST_F(AccountTest, LoginWithTheRightPasswordSignsIn) {
  register_default();
  ASSERT_TRUE(store_->remove());
  ASSERT_TRUE(account_->login("ada@example.com", "correct horse 7"));
  EXPECT_EQ(events_->next(1s), "signedIn");
  auto request = standin().requests().back();
  // Login sends only email, password and deviceName, in that order.
  EXPECT_EQ(
      request["body"],
      fmt::format(R"({{"email":"ada@example.com","password":"correct horse 7","deviceName":"{}"}})", device_name()));
  EXPECT_TRUE(token());
}

TEST_F(AccountTest, StatusWithoutSavedSignInAsksNothing) {
  auto status = account_->status();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (Json{{"signedIn", false}}));
  EXPECT_EQ(standin().requests().size(), 0u);
}

TEST_F(AccountTest, StatusForcesSignedInTrue) {
  ASSERT_TRUE(store_->save("any-token"));
  standin().fault({{"path", "/api/desktop/me"},
                   {"status", 200},
                   {"body", {{"signedIn", false}, {"user", {{"name", "N"}, {"email", "e@x"}}}}}});
  auto status = account_->status();
  ASSERT_TRUE(status) << status.error().message();
  EXPECT_EQ((*status)["signedIn"], true);
  EXPECT_EQ((*status)["user"]["name"], "N");
}

TEST_F(AccountTest, StatusWithARefusedTokenForgetsItSilently) {
  ASSERT_TRUE(store_->save("token-the-service-forgot"));
  auto status = account_->status();
  ASSERT_TRUE(status) << status.error().message();
  EXPECT_EQ(*status, (Json{{"signedIn", false}}));
  EXPECT_FALSE(token());
  EXPECT_EQ(events_->next(300ms), "");
}

TEST_F(AccountTest, StatusOfflineKeepsTheSignIn) {
  ASSERT_TRUE(store_->save("saved"));
  go_offline();
  auto status = account_->status();
  // A transport failure is returned as an error, and the saved token is kept.
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().message(), "Can't reach Orvane at http://127.0.0.1:1. Check your internet connection.");
  EXPECT_EQ(token(), "saved");
}

TEST_F(AccountTest, SignOutEndsTheServiceSessionAndForgetsTheToken) {
  register_default();
  auto saved = token();
  ASSERT_TRUE(account_->sign_out());
  EXPECT_EQ(events_->next(1s), "signedOut");
  EXPECT_FALSE(token());
  auto logout = standin().requests_to("/api/desktop/auth/logout");
  ASSERT_EQ(logout.size(), 1u);
  // The logout request carries an empty JSON object as its body.
  EXPECT_EQ(logout[0]["body"], "{}");
  // The service no longer accepts the old token.
  auto me = api::ApiClient(standin().url()).get("/api/desktop/me", *saved);
  ASSERT_FALSE(me);
  EXPECT_TRUE(me.error().is_unauthorized());
}

TEST_F(AccountTest, SignOutOfflineStillSignsOutAfterOneWarning) {
  ASSERT_TRUE(store_->save("saved"));
  go_offline();
  log::Capture capture;
  ASSERT_TRUE(account_->sign_out());
  EXPECT_EQ(events_->next(1s), "signedOut");
  EXPECT_FALSE(token());
  // Offline sign-out still clears the token and emits signedOut; exactly one prep log line records
  // the server failure.
  EXPECT_EQ(capture.messages(log::kPrep),
            std::vector<std::string>{
                "Server sign-out failed: Can't reach Orvane at http://127.0.0.1:1. Check your internet connection."});
}

TEST_F(AccountTest, SignOutWithoutSignInSendsNoRequestButStillTellsThePages) {
  ASSERT_TRUE(account_->sign_out());
  // Without a token, no logout request is sent, but signedOut is still emitted.
  EXPECT_EQ(events_->next(1s), "signedOut");
  EXPECT_EQ(standin().requests().size(), 0u);
}

TEST_F(AccountTest, RefusedTokenOnAFeatureCallEndsTheSession) {
  ASSERT_TRUE(store_->save("stale"));
  auto reply = api::ApiClient(standin().url()).post("/api/practice/profile", "stale", Json{{"resumeText", "x"}});
  ASSERT_FALSE(reply);
  // That error clears the token, emits signedOut and returns the session-ended sentence.
  EXPECT_EQ(account_->handle_unauthorized(reply.error()), api::kSessionEndedMessage);
  EXPECT_FALSE(token());
  EXPECT_EQ(events_->next(1s), "signedOut");

  // Any other error keeps the sign-in.
  ASSERT_TRUE(store_->save("kept"));
  // A 401 status carrying its own reason is a different kind of error: its message is returned and
  // the token stays.
  EXPECT_EQ(account_->handle_unauthorized(api::ApiError::status(401, "Wrong email or password.")),
            "Wrong email or password.");
  EXPECT_EQ(token(), "kept");
  EXPECT_EQ(events_->next(300ms), "");
}

TEST_F(AccountTest, RequireTokenRefusesWithoutSignIn) {
  auto none = require_token(*store_);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message(), "Connect your Orvane account on the Account page first.");
  ASSERT_TRUE(store_->save("t1"));
  EXPECT_EQ(require_token(*store_).value(), "t1");
}

// ---- the browser link ----

TEST_F(AccountTest, ApprovedLinkSignsInAfterPollingEveryTwoSecondsAtLeast) {
  // Interval 0 and 60 s to expire; the checks at the end show polls are spaced at least about two
  // seconds apart regardless.
  standin().set_link_timing(0, 60);
  // The first poll fails: logged, and polling goes on.
  standin().fault({{"path", "/api/desktop/auth/poll"}, {"status", 500}});
  log::Capture capture;
  auto started_ms = now_ms();
  auto link = account_->start_link();
  ASSERT_TRUE(link) << link.error().message();
  EXPECT_EQ(opener_->opened(), std::vector<std::string>{(*link)["verificationUrl"].get<std::string>()});
  EXPECT_EQ((*link)["expiresIn"], 60);
  // The device code stays inside the account; the page sees only userCode, verificationUrl and
  // expiresIn.
  EXPECT_FALSE(link->contains("deviceCode"));

  // Approve once the second poll (pending) has been answered.
  for (int i = 0; i < 100 && polls().size() < 2; ++i) std::this_thread::sleep_for(100ms);
  standin().settle_link((*link)["userCode"].get<std::string>(), "approve");
  // The third poll, about two seconds later, sees the approval.
  EXPECT_EQ(events_->next(8s), "signedIn");
  auto saved = token();
  ASSERT_TRUE(saved);

  auto p = polls();
  // Three polls in all: 500, pending, approved. No poll follows the sign-in.
  ASSERT_EQ(p.size(), 3u);
  // A 1900 ms margin: the wait comes before the first poll as well as between polls.
  EXPECT_GE(p[0]["atMs"].get<std::int64_t>() - started_ms, 1900);
  EXPECT_GE(p[1]["atMs"].get<std::int64_t>() - p[0]["atMs"].get<std::int64_t>(), 1900);
  EXPECT_TRUE(capture.contains(log::Level::Warn, log::kPrep, "Sign-in poll failed: Orvane returned an error (500)."));
  for (const auto& r : capture.records()) EXPECT_EQ(r.message.find(*saved), std::string::npos) << r.message;

  auto status = account_->status();
  ASSERT_TRUE(status);
  EXPECT_EQ((*status)["user"]["name"], "Link User");
}

TEST_F(AccountTest, LinkIntervalAboveTenPollsEveryTenSeconds) {
  // Interval 30 s and 5 s to expire: the wait is cut to 10 s, so exactly one poll goes out between
  // 9.9 and 20 s, then the flow reports expired.
  standin().set_link_timing(30, 5);
  auto started_ms = now_ms();
  ASSERT_TRUE(account_->start_link());
  // One poll at ten seconds (not two, not thirty), then the deadline has passed.
  EXPECT_EQ(events_->next(25s), "expired");
  auto p = polls();
  ASSERT_EQ(p.size(), 1u);
  auto after = p[0]["atMs"].get<std::int64_t>() - started_ms;
  EXPECT_GE(after, 9900);
  EXPECT_LT(after, 20000);
}

TEST_F(AccountTest, DeniedAndGoneLinksEndTheFlow) {
  // Each outcome is settled right away; the first poll, about 2 s later, sees it, well within the
  // 6 s wait.
  for (auto [outcome, event] : {std::pair{"deny", "denied"}, std::pair{"expire", "expired"}}) {
    SCOPED_TRACE(outcome);
    standin().set_link_timing(2, 60);
    auto link = account_->start_link();
    ASSERT_TRUE(link);
    standin().settle_link((*link)["userCode"].get<std::string>(), outcome);
    EXPECT_EQ(events_->next(6s), event);
    EXPECT_FALSE(token());
  }
}

TEST_F(AccountTest, LinkWithNoTimeLeftExpiresWithoutPolling) {
  // With zero seconds to expire, expired is emitted at once and no poll is sent.
  standin().set_link_timing(2, 0);
  ASSERT_TRUE(account_->start_link());
  EXPECT_EQ(events_->next(1s), "expired");
  EXPECT_EQ(polls().size(), 0u);
}

TEST_F(AccountTest, CancelledLinkStopsSilentlyEvenIfApprovedLater) {
  standin().set_link_timing(2, 60);
  auto link = account_->start_link();
  ASSERT_TRUE(link);
  // Cancelled before the first poll, which would come about 2 s after start; the 3 s wait below
  // covers that moment.
  account_->cancel_link();
  standin().settle_link((*link)["userCode"].get<std::string>(), "approve");
  EXPECT_EQ(events_->next(3s), "");
  EXPECT_EQ(polls().size(), 0u);
  EXPECT_FALSE(token());
}

TEST_F(AccountTest, NewerLinkSupersedesTheEarlierOne) {
  standin().set_link_timing(2, 60);
  auto first = account_->start_link();
  // The second start supersedes the first before either flow has polled.
  auto second = account_->start_link();
  ASSERT_TRUE(first && second);
  standin().settle_link((*first)["userCode"].get<std::string>(), "approve");
  standin().settle_link((*second)["userCode"].get<std::string>(), "approve");
  EXPECT_EQ(events_->next(6s), "signedIn");
  // Another 2.5 s catches any event the first flow might still send.
  EXPECT_EQ(events_->next(2500ms), "");
  // Only the second flow ever polled.
  for (const auto& p : polls()) EXPECT_EQ(Json::parse(p["body"].get<std::string>())["deviceCode"], "device-code-2");
}

TEST_F(AccountTest, ClosedAccountSendsNothingFromAPollInFlight) {
  standin().set_link_timing(2, 60);
  standin().fault({{"path", "/api/desktop/auth/poll"}, {"delayMs", 1500}});
  auto link = account_->start_link();
  ASSERT_TRUE(link);
  standin().settle_link((*link)["userCode"].get<std::string>(), "approve");
  for (int i = 0; i < 50 && polls().empty(); ++i) std::this_thread::sleep_for(100ms);
  ASSERT_EQ(polls().size(), 1u);  // logged on arrival, answered after the delay
  account_->close();
  EXPECT_EQ(events_->next(2500ms), "");
  // The late approval neither emits an event nor saves a token.
  EXPECT_FALSE(token());
}

// The app destroys what the account's dependencies refer to right after closing it (or with it):
// by then no poll thread may be left to use them, whether it was waiting between polls or inside
// a slow request.
TEST_F(AccountTest, PollThreadIsGoneOnceTheAccountIsClosedOrDropped) {
  struct Case {
    const char* when;
    bool in_request;
    bool close_first;
  };
  // The four cases combine close-then-drop versus drop-only with waiting between polls versus
  // being inside a slow poll request.
  const Case cases[] = {
      {"closed between polls", false, true},
      {"closed inside a poll request", true, true},
      {"dropped between polls", false, false},
      {"dropped inside a poll request", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    standin().reset();
    // Stands for the app's settings: only the account's copy of its dependencies holds it.
    auto settings = std::make_shared<std::string>(standin().url());
    // Watches the settings string without owning it.
    std::weak_ptr<std::string> settings_alive = settings;
    AccountDeps account_deps = deps();
    // This lambda is the string's only owner, so the string expires exactly when the last copy of
    // these deps is destroyed.
    account_deps.base_url = [settings = std::move(settings)] { return *settings; };
    auto account = Account::create(std::move(account_deps));

    // Inside a request: a 2 s interval and a 1.5 s reply delay. Between polls: a 10 s interval, so
    // the thread is still waiting.
    standin().set_link_timing(c.in_request ? 2 : 10, 60);
    if (c.in_request) standin().fault({{"path", "/api/desktop/auth/poll"}, {"delayMs", 1500}});
    ASSERT_TRUE(account->start_link());
    if (c.in_request) {
      for (int i = 0; i < 100 && polls().empty(); ++i) std::this_thread::sleep_for(50ms);
      ASSERT_EQ(polls().size(), 1u);
    }

    auto ending = std::chrono::steady_clock::now();
    if (c.close_first) {
      account->close();
      // After close, a new link is refused with the closing sentence.
      auto late = account->start_link();
      ASSERT_FALSE(late);
      EXPECT_EQ(late.error().message(), "Orvane is closing.");
    }
    // Dropping the last reference must also leave no poll thread holding the deps.
    account.reset();
    EXPECT_TRUE(settings_alive.expired()) << "a poll thread still holds the account";
    if (!c.in_request) {
      // The ten-second wait is woken, not sat out.
      EXPECT_LT(std::chrono::steady_clock::now() - ending, 5s);
    }
  }
  // None of the four cases emitted an event or saved a token.
  EXPECT_EQ(events_->next(300ms), "");
  EXPECT_FALSE(token());
}

// The stand-in holds the approving poll reply back while the flow is ended; the reply that then
// arrives must not sign in.
TEST_F(AccountTest, FlowEndedWhileItsApprovalIsInFlightSavesNothing) {
  // Two ways the flow can end while its approving reply is delayed.
  const std::vector<std::pair<const char*, std::function<void()>>> endings{
      {"cancelled", [this] { account_->cancel_link(); }},
      {"replaced by a newer link", [this] { ASSERT_TRUE(account_->start_link()); }},
  };
  for (const auto& [how, end_flow] : endings) {
    SCOPED_TRACE(how);
    standin().reset();
    standin().set_link_timing(2, 60);
    standin().fault({{"path", "/api/desktop/auth/poll"}, {"delayMs", 1500}});
    auto link = account_->start_link();
    ASSERT_TRUE(link);
    standin().settle_link((*link)["userCode"].get<std::string>(), "approve");
    for (int i = 0; i < 100 && polls().empty(); ++i) std::this_thread::sleep_for(50ms);
    // Exactly one poll is out, held by the 1.5 s delay, when the flow is ended.
    ASSERT_EQ(polls().size(), 1u);
    end_flow();
    EXPECT_EQ(events_->next(2500ms), "");
    EXPECT_FALSE(token());
    // Also ends the replacing flow before the next case or TearDown.
    account_->cancel_link();
  }
}

TEST_F(AccountTest, UnsafeSignInLinksOpenNothing) {
  for (const char* url : {"http://evil.example.com/device", "http://localhost.evil.example.com/device",
                          "javascript:alert(1)", "file:///etc/passwd", "http://localhost:1@evil.example/device"}) {
    SCOPED_TRACE(url);
    // Each case makes the next start reply carry that verification link.
    standin().fault(
        {{"path", "/api/desktop/auth/start"},
         {"status", 200},
         {"body",
          {{"deviceCode", "d"}, {"userCode", "U"}, {"verificationUrl", url}, {"interval", 2}, {"expiresIn", 60}}}});
    auto link = account_->start_link();
    ASSERT_FALSE(link);
    // The link is refused before opening, with a fixed sentence.
    EXPECT_EQ(link.error().message(), "The server returned an unsafe sign-in link.");
  }
  // The opener was never called in any case.
  EXPECT_TRUE(opener_->opened().empty());
}

TEST(SignInLink, OnlyPlainHttpsOrLoopbackHttpAddressesAreSafe) {
  struct Case {
    const char* url;
    bool safe;
  };
  // Expected results: https with any plain host passes; http only with the loopback host names
  // shown; user info, backslashes, percent-escapes, brackets, blank or bad ports and whitespace
  // fail.
  const Case cases[] = {
      {"https://www.orvanehq.online/device", true},
      {"https://www.orvanehq.online:8443/device?code=ORV-1#top", true},
      {"http://localhost:8080/device", true},
      {"http://localhost", true},
      {"http://127.0.0.1:4000/device", true},
      // Schemes and hosts are case-insensitive, as in every browser.
      {"HTTPS://upper.example.com", true},
      {"HTTP://LocalHost/device", true},
      {"http://evil.example.com/device", false},
      {"http://localhost.evil.example.com/device", false},
      {"http://127.0.0.1.evil.example/", false},
      {"ftp://localhost/", false},
      {"javascript:alert(1)", false},
      {"https:www.orvanehq.online", false},
      // User info: the browser goes to the host after "@".
      {"http://localhost:1@evil.example/", false},
      {"http://localhost@evil.example/", false},
      {"https://user@host/", false},
      // Backslashes read as "/" in browsers, so either side may be the host.
      {"http://localhost\\@evil.example/", false},
      {"http://evil.example\\localhost/", false},
      {"https://good.example\\@evil.example/", false},
      // Percent-encoded, bracketed or otherwise unusual hosts and ports.
      {"http://%6c%6fcalhost/", false},
      {"http://localhost%2eevil.example/", false},
      {"https://%65vil.example/", false},
      {"http://[::1]/", false},
      {"http://localhost:/", false},
      {"http://localhost:99999/", false},
      {"http://localhost:80x/", false},
      {"http://loc alhost/", false},
      {"http://local\thost/", false},
      {"https:///path", false},
      {"", false},
  };
  // Each case prints its URL when it fails.
  for (const auto& c : cases) EXPECT_EQ(is_safe_sign_in_link(c.url), c.safe) << c.url;
}

TEST_F(AccountTest, BrowserThatCannotOpenIsLoggedAndTheLinkGoesOn) {
  // The opener is set to fail; the failure is only logged as a warning, and the flow still signs
  // in.
  opener_->fails = true;
  standin().set_link_timing(2, 60);
  log::Capture capture;
  auto link = account_->start_link();
  ASSERT_TRUE(link);
  EXPECT_TRUE(capture.contains(log::Level::Warn, log::kPrep, "Could not open the browser: no browser here"));
  standin().settle_link((*link)["userCode"].get<std::string>(), "approve");
  EXPECT_EQ(events_->next(6s), "signedIn");
}

TEST_F(AccountTest, MalformedLinkStartIsAnUnexpectedReply) {
  // A negative interval makes the start reply malformed, and it is reported as an unexpected
  // reply.
  standin().fault({{"path", "/api/desktop/auth/start"},
                   {"status", 200},
                   {"body",
                    {{"deviceCode", "d"},
                     {"userCode", "U"},
                     {"verificationUrl", "https://x"},
                     {"interval", -1},
                     {"expiresIn", 60}}}});
  auto link = account_->start_link();
  ASSERT_FALSE(link);
  EXPECT_EQ(link.error().message().rfind("Unexpected response from Orvane (", 0), 0u);
}

}  // namespace
}  // namespace orvane::prep
