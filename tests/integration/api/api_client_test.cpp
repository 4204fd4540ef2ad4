// The service client against the stand-in over real HTTP on loopback.
#include <gtest/gtest.h>

#include <array>
#include <future>
#include <iostream>
#include <map>
#include <thread>

#include "api/api_client.h"
#include "api/endpoints.h"
#include "core/app_identity.h"
#include "core/logging.h"
#include "standin_fixture.h"

namespace orvane::api {
namespace {

// A reply record with one required member, as the sign-in replies have.
struct TokenReply {
  std::string token;
};
// Found by argument-dependent lookup when the client converts a reply; at() throws when token is
// missing, which the tests see as an unexpected reply.
void from_json(const Json& j, TokenReply& out) { j.at("token").get_to(out.token); }

class ApiClientTest : public test::StandinTest {
 protected:
  // A new client per call; the reuse tests still count one connection, so idle connections outlive
  // any one client object.
  ApiClient client() { return ApiClient(standin().url()); }
};

// The JSON reply limit, 10,485,760 bytes, and the download limit, 26,214,400 bytes.
constexpr std::size_t kTenMiB = 10 * 1024 * 1024;
constexpr std::size_t kTwentyFiveMiB = 25 * 1024 * 1024;

struct StatusCase {
  // name: the SCOPED_TRACE label for the case.
  const char* name;
  Json fault;  // what the stand-in answers to the call
  // kind: the error kind the call must report.
  ApiError::Kind kind;
  // status: the expected status_code(); 0 for Unauthorized errors, which keep no code.
  std::uint16_t status;
  std::string message;  // exact, or a prefix when prefix is set
  bool prefix = false;
};

TEST_F(ApiClientTest, MapsEveryReplyStatusToItsErrorAndMessage) {
  const std::string default_changed =
      "The Orvane server address has changed. Set it to " + std::string(app::kDefaultApiBaseUrl) + " in AI Settings.";
  const std::string session_ended = "Your session has ended. Connect your account again on the Account page.";
  const std::string unexpected = "Unexpected response from Orvane (";
  using K = ApiError::Kind;
  // 401 is Unauthorized only when error is absent, not text, or "Unauthorized"; any other text is
  // a Status error with that text. 301 and 302 give the address-changed sentence, and a body over
  // 10 MiB counts as empty.
  const std::vector<StatusCase> cases = {
      {"401 Unauthorized text",
       {{"status", 401}, {"body", {{"error", "Unauthorized"}}}},
       K::Unauthorized,
       0,
       session_ended},
      {"401 empty body", {{"status", 401}}, K::Unauthorized, 0, session_ended},
      {"401 not JSON", {{"status", 401}, {"body", "denied"}}, K::Unauthorized, 0, session_ended},
      {"401 without error", {{"status", 401}, {"body", {{"message", "nope"}}}}, K::Unauthorized, 0, session_ended},
      {"401 error not text", {{"status", 401}, {"body", {{"error", 7}}}}, K::Unauthorized, 0, session_ended},
      {"401 own reason",
       {{"status", 401}, {"body", {{"error", "Wrong email or password."}}}},
       K::Status,
       401,
       "Wrong email or password."},
      {"404 with error", {{"status", 404}, {"body", {{"error", "No such job."}}}}, K::Status, 404, "No such job."},
      {"404 empty", {{"status", 404}}, K::Status, 404, "This feature isn't available on the Orvane server yet."},
      {"429 not JSON",
       {{"status", 429}, {"body", "slow down"}},
       K::Status,
       429,
       "Too many requests. Wait a moment and try again."},
      {"500 empty", {{"status", 500}}, K::Status, 500, "Orvane returned an error (500)."},
      {"500 message ignored",
       {{"status", 500}, {"body", {{"message", "boom"}}}},
       K::Status,
       500,
       "Orvane returned an error (500)."},
      {"301 not followed",
       {{"status", 301}, {"headers", {{"Location", "/api/desktop/latest"}}}},
       K::Status,
       301,
       default_changed},
      {"302 not followed",
       {{"status", 302}, {"headers", {{"Location", "/api/desktop/latest"}}}},
       K::Status,
       302,
       default_changed},
      {"200 empty", {{"status", 200}}, K::Status, 200, unexpected, true},
      {"200 missing member", {{"status", 200}, {"body", {{"other", 1}}}}, K::Status, 200, unexpected, true},
      {"200 over 10 MiB reads as empty",
       {{"status", 200}, {"bodySize", kTenMiB + 1}},
       K::Status,
       200,
       unexpected,
       true},
      {"500 over 10 MiB reads as empty",
       {{"status", 500}, {"bodySize", kTenMiB + 1}},
       K::Status,
       500,
       "Orvane returned an error (500)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json fault = c.fault;
    // Every case targets the login path; each case's fault applies to that case's one call.
    fault["path"] = "/api/desktop/auth/login";
    standin().fault(fault);
    // The typed call parses the body into TokenReply, so a 200 reply without token fails.
    auto reply = client().post_anonymous<TokenReply>(endpoints::kAuthLogin.path, Json{{"email", "a@b.c"}});
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().kind(), c.kind);
    EXPECT_EQ(reply.error().status_code(), c.status);
    if (c.prefix) {
      // rfind from position 0 checks for a prefix, for messages that end with variable detail.
      EXPECT_EQ(reply.error().message().rfind(c.message, 0), 0u) << reply.error().message();
    } else {
      EXPECT_EQ(reply.error().message(), c.message);
    }
  }
  // Redirects are handed back, not followed: each call reached the stand-in once.
  EXPECT_EQ(standin().requests_to("/api/desktop/latest").size(), 0u);
}

TEST_F(ApiClientTest, AddressChangedMessageNamesTheDefaultWhateverIsConfigured) {
  standin().fault({{"path", "/api/desktop/me"}, {"status", 302}});
  // The configured base ends with a slash, and the message still names the default address.
  auto reply = ApiClient(standin().url() + "/").get(endpoints::kMe.path, "t");
  ASSERT_FALSE(reply);
  EXPECT_NE(reply.error().message().find("https://www.orvanehq.online in AI Settings"), std::string::npos);
  EXPECT_EQ(reply.error().message().find(standin().url()), std::string::npos);
}

TEST_F(ApiClientTest, ReplyOfExactlyTenMiBIsRead) {
  // Exactly 10 MiB is accepted: the limit includes its own value.
  standin().fault({{"path", "/api/desktop/latest"}, {"status", 200}, {"bodySize", kTenMiB}});
  auto reply = client().get(endpoints::kLatest.path, "t");
  ASSERT_TRUE(reply) << reply.error().message();
  EXPECT_EQ(reply->dump().size(), kTenMiB);
}

TEST_F(ApiClientTest, AcceptsAnyJsonOrRequiresAnObjectAsAsked) {
  // times 2 gives both calls the array; untyped Json accepts it, while JsonObject rejects it as a
  // 200 reply of the wrong shape.
  standin().fault({{"path", "/api/desktop/me"}, {"status", 200}, {"body", Json::array({1, 2})}, {"times", 2}});
  auto any = client().get<Json>(endpoints::kMe.path, "t");
  ASSERT_TRUE(any);
  EXPECT_EQ(*any, Json::array({1, 2}));
  auto object = client().get<JsonObject>(endpoints::kMe.path, "t");
  ASSERT_FALSE(object);
  EXPECT_EQ(object.error().status_code(), 200);
}

TEST_F(ApiClientTest, TransportFailureNamesTheConfiguredAddressAndLogsOneWarning) {
  log::Capture capture;
  // Nothing listens on port 1 of the loopback interface.
  ApiClient offline("http://127.0.0.1:1///");
  auto first = offline.get(endpoints::kMe.path, "secret-token-value");
  auto second = offline.post_anonymous(endpoints::kAuthLogin.path, Json::object());
  for (const auto* reply : {&first, &second}) {
    ASSERT_FALSE(*reply);
    EXPECT_EQ(reply->error().kind(), ApiError::Kind::Failed);
    EXPECT_EQ(reply->error().message(), "Can't reach Orvane at http://127.0.0.1:1. Check your internet connection.");
  }
  auto lines = capture.messages(log::kApi);
  // One warning line per failed call, two in all, never holding the token.
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) {
    EXPECT_EQ(line.rfind("API request failed: ", 0), 0u) << line;
    EXPECT_EQ(line.find("secret-token-value"), std::string::npos);
  }
  for (const auto& r : capture.records()) EXPECT_EQ(r.level, log::Level::Warn);
}

TEST_F(ApiClientTest, DroppedConnectionIsATransportFailure) {
  // Twice: libcurl retries a request once when a reused connection dies before answering.
  standin().fault({{"path", "/api/desktop/latest"}, {"status", 0}, {"times", 2}});
  auto reply = client().get(endpoints::kLatest.path, "t");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().kind(), ApiError::Kind::Failed);
  EXPECT_EQ(reply.error().message(), "Can't reach Orvane at " + standin().url() + ". Check your internet connection.");
}

TEST_F(ApiClientTest, DownloadBoundsAndStatuses) {
  struct Case {
    const char* name;
    Json fault;
    ApiError::Kind kind;
    std::uint16_t status;
    std::string message;
    bool prefix = false;
  };
  using K = ApiError::Kind;
  // Downloads differ from JSON calls: over 25 MiB is a Failed interruption, 302 is a plain error
  // status, and 401 with any reason is Unauthorized.
  const std::vector<Case> cases = {
      {"200 over 25 MiB",
       {{"status", 200}, {"bodySize", kTwentyFiveMiB + 1}},
       K::Failed,
       0,
       "Download interrupted (",
       true},
      {"302 is an error status", {{"status", 302}}, K::Status, 302, "Orvane returned an error (302)."},
      {"302 with error text", {{"status", 302}, {"body", {{"error", "Moved away."}}}}, K::Status, 302, "Moved away."},
      {"401 with a reason is still Unauthorized",
       {{"status", 401}, {"body", {{"error", "Wrong password."}}}},
       K::Unauthorized,
       0,
       "Your session has ended. Connect your account again on the Account page."},
      {"404 empty", {{"status", 404}}, K::Status, 404, "This feature isn't available on the Orvane server yet."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json fault = c.fault;
    fault["path"] = "/api/career/resume/export";
    standin().fault(fault);
    auto reply = client().download("/api/career/resume/export", "t", Json{{"format", "pdf"}});
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().kind(), c.kind);
    EXPECT_EQ(reply.error().status_code(), c.status);
    if (c.prefix) {
      EXPECT_EQ(reply.error().message().rfind(c.message, 0), 0u) << reply.error().message();
      // The interruption message still ends with a full stop after its variable detail.
      EXPECT_EQ(reply.error().message().back(), '.');
    } else {
      EXPECT_EQ(reply.error().message(), c.message);
    }
  }

  // Exactly 25 MiB is accepted.
  standin().fault({{"path", "/api/career/resume/export"}, {"status", 200}, {"bodySize", kTwentyFiveMiB}});
  auto whole = client().download("/api/career/resume/export", "t", Json::object());
  ASSERT_TRUE(whole) << whole.error().message();
  EXPECT_EQ(whole->size(), kTwentyFiveMiB);
}

std::vector<std::string> header_names(const Json& request) {
  std::vector<std::string> names;
  // The first element of each recorded header pair is its name.
  for (const auto& h : request["headers"]) names.push_back(h[0].get<std::string>());
  return names;
}

TEST_F(ApiClientTest, SendsOnlyItsHeadersInOrderWithCompactBodies) {
  OrderedJson body;
  body["zeta"] = 1;
  body["alpha"] = "two words";
  // The reply is ignored; only the recorded request matters.
  ASSERT_TRUE(client().post(endpoints::kTranscribe.path, "tok", body) || true);
  ASSERT_TRUE(client().get(endpoints::kLatest.path, "tok") || true);
  ASSERT_TRUE(client().post_anonymous(endpoints::kAuthStart.path, body));
  ASSERT_TRUE(client().del("/api/career/applications/1", "tok") || true);
  ASSERT_TRUE(client().put("/api/career/applications/1", "tok", body) || true);

  auto requests = standin().requests();
  ASSERT_EQ(requests.size(), 5u);
  using Names = std::vector<std::string>;
  // Bodies add Content-Type before and Content-Length after Authorization; GET and DELETE send
  // neither, and the anonymous POST has no Authorization.
  EXPECT_EQ(header_names(requests[0]), (Names{"Host", "Accept", "Content-Type", "Authorization", "Content-Length"}));
  EXPECT_EQ(header_names(requests[1]), (Names{"Host", "Accept", "Authorization"}));
  EXPECT_EQ(header_names(requests[2]), (Names{"Host", "Accept", "Content-Type", "Content-Length"}));
  EXPECT_EQ(header_names(requests[3]), (Names{"Host", "Accept", "Authorization"}));
  EXPECT_EQ(header_names(requests[4]), (Names{"Host", "Accept", "Content-Type", "Authorization", "Content-Length"}));

  EXPECT_EQ(requests[0]["headers"][2][1], "application/json");
  EXPECT_EQ(requests[0]["headers"][3][1], "Bearer tok");
  // OrderedJson keeps zeta before alpha, and the encoding has no spaces between members.
  EXPECT_EQ(requests[0]["body"], R"({"zeta":1,"alpha":"two words"})");
  EXPECT_EQ(requests[3]["method"], "DELETE");
  EXPECT_EQ(requests[3]["body"], "");
  EXPECT_EQ(requests[4]["method"], "PUT");
}

TEST_F(ApiClientTest, TrailingSlashesAndQueriesFormTheAddress) {
  ApiClient slashed(standin().url() + "///");
  // Trailing slashes are stripped from the stored base.
  EXPECT_EQ(slashed.base_url(), standin().url());
  (void)slashed.get("/api/career/context?key=career%3Aroadmap", "tok");
  auto requests = standin().requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["path"], "/api/career/context");
  // The path and query are recorded apart, and the percent escape arrives unchanged.
  EXPECT_EQ(requests[0]["query"], "key=career%3Aroadmap");
}

TEST_F(ApiClientTest, BodyThatCannotBeEncodedIsNotSent) {
  // The string ends in a byte that is not valid UTF-8, so encoding fails before anything is sent.
  Json bad = {{"text", std::string("caf\xC3")}};
  auto reply = client().post(endpoints::kLiveAnswer.path, "tok", bad);
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().kind(), ApiError::Kind::Failed);
  EXPECT_NE(reply.error().message().find("UTF-8"), std::string::npos) << reply.error().message();
  EXPECT_EQ(standin().requests().size(), 0u);
}

TEST_F(ApiClientTest, SequentialCallsReuseOneConnection) {
  constexpr int kCalls = 20;
  // Twenty calls, each through a new client.
  for (int i = 0; i < kCalls; ++i) ASSERT_TRUE(client().get(endpoints::kLatest.path, "tok"));
  auto connections = standin().connections();
  std::cout << "connection reuse: " << kCalls << " requests over " << connections << " connection(s)\n";
  // RecordProperty adds the counts to the test's XML report.
  RecordProperty("requests", kCalls);
  RecordProperty("connections", static_cast<int>(connections));
  EXPECT_EQ(connections, 1u);
}

// `calls` calls held open together (the stand-in delays each), one per thread; how many got a reply.
int burst(const ApiClient& client, int calls) {
  std::vector<std::thread> threads;
  std::atomic<int> ok{0};
  for (int i = 0; i < calls; ++i)
    threads.emplace_back([&] { ok += client.get(endpoints::kLatest.path, "tok").has_value() ? 1 : 0; });
  for (auto& t : threads) t.join();
  return ok.load();
}

TEST_F(ApiClientTest, KeepsAtMostFourIdleConnectionsPerHostAcrossThreads) {
  // Eight calls held open together need eight connections; afterwards four stay for reuse.
  for (int round = 0; round < 2; ++round) {
    standin().fault({{"path", "/api/desktop/latest"}, {"delayMs", 400}, {"times", 8}});
    // Round one opens 8 connections and keeps 4; round two reuses those 4 and opens 4 more: 8 + 4
    // = 12.
    EXPECT_EQ(burst(client(), 8), 8);
  }
  EXPECT_EQ(standin().connections(), 12u);
}

TEST_F(ApiClientTest, IdleConnectionsBeyondTheTotalOrIdleTooLongAreNotReused) {
  // The oldest idle connections go first once all hosts together keep more than the total.
  HttpAgent small_total({.idle_per_origin = 4, .idle_total = 5});
  ApiClient by_address(standin().url(), small_total);
  ApiClient by_name("http://localhost:" + std::to_string(standin().port()), small_total);
  for (const ApiClient* client : {&by_address, &by_name, &by_address}) {
    standin().fault({{"path", "/api/desktop/latest"}, {"delayMs", 400}, {"times", 4}});
    EXPECT_EQ(burst(*client, 4), 4);
  }
  // 4 + 4, then one of the first four was still kept: 3 more.
  EXPECT_EQ(standin().connections(), 11u);

  standin().reset();
  HttpAgent short_idle({.longest_idle = std::chrono::milliseconds(300)});
  ApiClient client(standin().url(), short_idle);
  ASSERT_TRUE(client.get(endpoints::kLatest.path, "tok"));
  ASSERT_TRUE(client.get(endpoints::kLatest.path, "tok"));
  EXPECT_EQ(standin().connections(), 1u);
  // 500 ms exceeds the 300 ms idle limit, so the next call opens a second connection.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(client.get(endpoints::kLatest.path, "tok"));
  EXPECT_EQ(standin().connections(), 2u);
}

TEST_F(ApiClientTest, ManyThreadsCallingAtOnceAllGetTheirOwnReplies) {
  // Each thread mixes methods, so a reused handle must not carry the last call's method or body.
  constexpr int kThreads = 8;
  constexpr int kCallsEach = 50;
  std::atomic<int> replies{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ApiClient client(standin().url());
      for (int i = 0; i < kCallsEach; ++i) {
        bool ok = false;
        switch ((t + i) % 3) {
          case 0:
            ok = client.get(endpoints::kLatest.path, "tok").has_value();
            break;
          case 1:
            ok = client.post_anonymous(endpoints::kAuthStart.path, Json{{"deviceName", "d"}}).has_value();
            break;
          case 2:
            // Any DELETE reply other than a transport failure counts as answered.
            ok = client.del("/api/career/applications/1", "tok").error().kind() != ApiError::Kind::Failed;
            break;
        }
        replies += ok ? 1 : 0;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(replies.load(), kThreads * kCallsEach);

  std::map<std::string, int> expected;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kCallsEach; ++i) expected[std::array{"GET", "POST", "DELETE"}[(t + i) % 3]]++;
  std::map<std::string, int> by_method;
  for (const auto& r : standin().requests()) {
    by_method[r["method"].get<std::string>()]++;
    if (r["method"] != "POST") {
      // Only POST requests may carry a body.
      EXPECT_EQ(r["body"], "") << r.dump();
    }
  }
  EXPECT_EQ(by_method, expected);
  std::cout << "parallel calls: " << kThreads * kCallsEach << " requests over " << standin().connections()
            << " connection(s)\n";
}

TEST_F(ApiClientTest, AbandonedCallsEndAtOnceAndLaterCallsAreNotSent) {
  log::Capture capture;
  HttpAgent agent;
  ApiClient client(standin().url(), agent);
  // The 20 s delay keeps the first call open until it is abandoned.
  standin().fault({{"path", "/api/desktop/me"}, {"delayMs", 20000}});
  auto in_flight = std::async(std::launch::async, [&] { return client.get(endpoints::kMe.path, "tok"); });
  for (int i = 0; i < 100 && standin().requests_to("/api/desktop/me").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(standin().requests_to("/api/desktop/me").size(), 1u);

  // Wakes the waiting call, and later calls through this agent fail without being sent.
  agent.abandon_calls();
  // Far sooner than the stand-in's 20 s: the wait is woken, not timed out.
  ASSERT_EQ(in_flight.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  auto abandoned = in_flight.get();
  auto later = client.post_anonymous(endpoints::kAuthStart.path, Json::object());
  for (const auto* reply : {&abandoned, &later}) {
    ASSERT_FALSE(*reply);
    EXPECT_EQ(reply->error().kind(), ApiError::Kind::Failed);
    EXPECT_EQ(reply->error().message(), "Orvane is closing.");
  }
  EXPECT_EQ(standin().requests().size(), 1u);
  EXPECT_TRUE(capture.messages(log::kApi).empty());  // leaving is not a network failure
}

}  // namespace
}  // namespace orvane::api
