// The career store and the service proxy as the pages use them: through the dispatcher, on a real
// database file, against the stand-in service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "api/api_error.h"
#include "core/files.h"
#include "account/account_commands.h"
#include "prep/career/career_commands.h"
#include "recording_opener.h"
#include "standin_process.h"
#include "storage/database.h"
#include "support/command_fixture.h"

namespace orvane {
namespace {

// The endpoint that both reads store values from the service and receives saved values.
constexpr std::string_view kContextPath = "/api/career/context";

class CareerCommands : public test::CommandFixture {
 protected:
  // The database is opened in the member initialiser. The account uses the test file store, and
  // the career commands get the database, the settings and the account.
  CareerCommands() : db(*storage::open_database(dir / "orvane.db")) {
    account = prep::make_app_account(state.settings, events, platform::make_test_file_store(dir / "data"),
                                     std::make_shared<test::RecordingOpener>());
    prep::register_career_commands(dispatcher, {*db, state.settings, account});
  }

  // Each test starts from a reset standin, with apiBaseUrl pointed at it so every service request
  // reaches it.
  void SetUp() override {
    ASSERT_TRUE(standin.ok());
    standin.reset();
    auto s = state.settings.snapshot();
    s.apiBaseUrl = standin.url();
    ASSERT_TRUE(state.settings.save(s));
  }

  // Tests that need a token call this first. Tests that skip it run signed out.
  void sign_in() { ASSERT_TRUE(account->register_account("Ada", "ada@example.com", "lovelace1", true)); }

  // Returns the reply's value, or null Json after recording a failed expectation.
  Json ok(const std::string& name, Json args) {
    auto reply = call(name, std::move(args));
    EXPECT_TRUE(reply) << name << ": " << reply.error();
    return reply ? *reply : Json();
  }
  // Returns the error sentence, or an empty string after recording a failed expectation.
  std::string refused(const std::string& name, Json args) {
    auto reply = call(name, std::move(args));
    EXPECT_FALSE(reply) << name << " succeeded with " << reply->dump();
    return reply ? "" : reply.error();
  }

  test::StandinProcess standin;
  std::shared_ptr<storage::Database> db;
  std::shared_ptr<prep::Account> account;
};

TEST_F(CareerCommands, LocalValuesNeedNoServiceAndMissingOnesNeedASignIn) {
  // Saved while signed out: stored here, nothing sent, read back without a request.
  Json roadmap{{"roadmapTitle", "Plan"}, {"completedTopicIds", Json::array({"topic-1"})}};
  // A save answers null. The second read is served from the database.
  EXPECT_TRUE(ok("save_career_store", {{"key", "career:roadmap"}, {"value", roadmap}}).is_null());
  EXPECT_EQ(ok("get_career_store", {{"key", "career:roadmap"}}), roadmap);
  EXPECT_TRUE(ok("get_career_store", {{"key", "career:reports"}}).is_null());
  // Signed out, neither the save nor the reads reached standin.
  EXPECT_TRUE(standin.requests().empty());
}

TEST_F(CareerCommands, MissingKeyIsFetchedOnceFromTheServiceWithItsKeyEncoded) {
  sign_in();
  // The colon, space and ampersand show how the key is encoded in the query.
  const std::string key = "career:mock interviews&x";
  Json sessions = Json::array({{{"id", "mock-1"}}});
  // Another device saved it.
  standin.fault(
      {{"path", kContextPath}, {"method", "GET"}, {"status", 200}, {"body", {{"key", key}, {"data", sessions}}}});
  // The first read fetches the value from standin and stores it, so the second read is answered
  // locally.
  EXPECT_EQ(ok("get_career_store", {{"key", key}}), sessions);
  EXPECT_EQ(ok("get_career_store", {{"key", key}}), sessions);
  auto reads = standin.requests_to(kContextPath);
  ASSERT_EQ(reads.size(), 1u);
  // Worked example: ':' becomes %3A and ' ' becomes %20, while '&' is left as it is, giving
  // key=career%3Amock%20interviews&x.
  EXPECT_EQ(reads[0]["query"], "key=career%3Amock%20interviews&x");

  // The service has nothing for another key, or fails: null, and the account stays signed in.
  EXPECT_TRUE(ok("get_career_store", {{"key", "career:reports"}}).is_null());
  // Without a method, the fault applies to any request to the path.
  standin.fault({{"path", kContextPath}, {"status", 500}});
  EXPECT_TRUE(ok("get_career_store", {{"key", "career:roadmap"}}).is_null());
  // Either no events were sent, or the last one is not a sign-out.
  EXPECT_TRUE(events_seen().empty() || events_seen().back().second["status"] != "signedOut");
}

TEST_F(CareerCommands, SaveMadeWhileTheServiceCopyIsFetchedIsNotOverwrittenByIt) {
  sign_in();
  const std::string key = "career:roadmap";
  // The service's older copy arrives only after this device has saved a new value.
  standin.fault({{"path", kContextPath},
                 {"method", "GET"},
                 {"status", 200},
                 {"body", {{"key", key}, {"data", "older copy"}}},
                 {"delayMs", 1500}});
  // Runs on another thread, because standin holds its answer for 1500 ms.
  auto fetch = std::async(std::launch::async, [&] { return call("get_career_store", {{"key", key}}); });
  auto fetch_arrived = [&] {
    for (const auto& r : standin.requests_to(kContextPath))
      if (r["method"] == "GET") return true;
    return false;
  };
  // Waits up to 1000 × 5 ms, about 5 seconds, for the GET to reach standin, so the save below
  // happens while the fetch is still waiting.
  for (int i = 0; i < 1000 && !fetch_arrived(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(fetch_arrived());
  ok("save_career_store", {{"key", key}, {"value", "saved here"}});

  auto fetched = fetch.get();
  ASSERT_TRUE(fetched) << fetched.error();
  // The fetch answers with what this device holds now.
  EXPECT_EQ(*fetched, Json("saved here"));
  EXPECT_EQ(ok("get_career_store", {{"key", key}}), Json("saved here"));
}

TEST_F(CareerCommands, RowThatIsNotJsonIsReplacedByTheServiceCopy) {
  sign_in();
  // Writes the row directly through with_db, going around the commands.
  ASSERT_TRUE(db->with_db([](storage::Connection& c) {
    return c.exec("INSERT INTO career_store (key, json, updated_at_ms) VALUES ('career:dna', '{broken', 1)");
  }));
  // This reply has no "key" field, and its data is still taken.
  standin.fault(
      {{"path", kContextPath}, {"method", "GET"}, {"status", 200}, {"body", {{"data", {{"archetype", "Builder"}}}}}});
  EXPECT_EQ(ok("get_career_store", {{"key", "career:dna"}}), (Json{{"archetype", "Builder"}}));
  EXPECT_EQ(ok("get_career_store", {{"key", "career:dna"}}), (Json{{"archetype", "Builder"}}));
  // The broken row is replaced by the fetched copy, so the second read sends no request.
  EXPECT_EQ(standin.requests_to(kContextPath).size(), 1u);
}

TEST_F(CareerCommands, SavingMirrorsToTheServiceAndSurvivesItsFailure) {
  sign_in();
  Json matches{{"draft", {{"matchAssessment", {{"alignmentScore", 70}}}}}};
  ok("save_career_store", {{"key", "career:job_matches"}, {"value", matches}});
  // One save sends one request, whose body is {key, data}.
  auto writes = standin.requests_to(kContextPath);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(Json::parse(writes[0]["body"].get<std::string>()),
            (Json{{"key", "career:job_matches"}, {"data", matches}}));

  // A fault for the next two requests. The save still answers null and keeps the value locally.
  standin.fault({{"path", kContextPath}, {"status", 0}, {"times", 2}});
  EXPECT_TRUE(ok("save_career_store", {{"key", "career:job_matches"}, {"value", 2}}).is_null());
  EXPECT_EQ(ok("get_career_store", {{"key", "career:job_matches"}}), 2);
}

TEST_F(CareerCommands, PathsOutsideApiAreRefusedBeforeAnyRequest) {
  sign_in();
  auto sent_before = standin.requests().size();
  // No leading slash, a lookalike prefix, a bare /api, an empty path, and dot segments written
  // plainly or percent-encoded in either letter case.
  const std::vector<std::string> paths{
      "api/career/dna", "/apis/career",    "/api",        "", "/api/../desktop/me", "/api/career/..", "/api/./x",
      "/api/%2e%2e/x",  "/api/a/%2E%2e/b", "/api/.%2E/x",
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(refused("career_api_get", {{"path", path}}), "API path must start with /api/");
    EXPECT_EQ(refused("career_api_post", {{"path", path}, {"body", Json::object()}}), "API path must start with /api/");
    EXPECT_EQ(refused("career_api_download", {{"path", path}, {"body", Json::object()}, {"savePath", "x"}}),
              "API path must start with /api/");
  }
  // Every refusal came before any request was sent.
  EXPECT_EQ(standin.requests().size(), sent_before);

  // Dots inside a segment or in the query are ordinary characters.
  auto reply = call("career_api_get", {{"path", "/api/career/opportunities?q=..&region=india"}});
  ASSERT_TRUE(reply) << reply.error();
  // Standin answers this query with three opportunities.
  EXPECT_EQ((*reply)["opportunities"].size(), 3u);
}

TEST_F(CareerCommands, ProxyForwardsEveryMethodWithTheToken) {
  // Signed out, the proxy refuses before sending anything.
  EXPECT_EQ(refused("career_api_get", {{"path", "/api/career/applications"}}), prep::kNoSignInMessage);
  sign_in();
  Json added = ok("career_api_post", {{"path", "/api/career/applications"},
                                      {"body", {{"company", "Acme"}, {"jobTitle", "SRE"}, {"stage", "APPLIED"}}}});
  std::string id = added["application"]["id"];
  Json moved = ok("career_api_put", {{"path", "/api/career/applications"}, {"body", {{"id", id}, {"stage", "OFFER"}}}});
  EXPECT_EQ(moved["application"]["stage"], "OFFER");
  EXPECT_EQ(ok("career_api_get", {{"path", "/api/career/applications"}})["applications"].size(), 1u);
  // The delete takes the id in the query instead of a body.
  ok("career_api_delete", {{"path", "/api/career/applications?id=" + id}});
  EXPECT_TRUE(ok("career_api_get", {{"path", "/api/career/applications"}})["applications"].empty());

  // The service's error sentence; an empty 2xx reply is unexpected.
  EXPECT_EQ(refused("career_api_delete", {{"path", "/api/career/applications?id=" + id}}), "Application not found.");
  standin.fault({{"path", "/api/career/applications"}, {"method", "DELETE"}, {"status", 204}});
  // A 204 with an empty body makes the call fail.
  EXPECT_FALSE(call("career_api_delete", {{"path", "/api/career/applications?id=x"}}));
}

TEST_F(CareerCommands, RefusedTokenSignsOut) {
  sign_in();
  // The test expects the reset standin to refuse the token that was issued before the reset.
  standin.reset();
  EXPECT_EQ(refused("career_api_get", {{"path", "/api/career/dna"}}), api::kSessionEndedMessage);
  ASSERT_FALSE(events_seen().empty());
  EXPECT_EQ(events_seen().back().second["status"], "signedOut");
  // After the sign-out, the next call is refused without a request.
  EXPECT_EQ(refused("career_api_get", {{"path", "/api/career/dna"}}), prep::kNoSignInMessage);
}

TEST_F(CareerCommands, DownloadWritesTheReplyAndAFailureLeavesTheFileAlone) {
  sign_in();
  auto target = dir / "exports" / "resume-orvane.pdf";
  Json args{{"path", "/api/career/resume/export"},
            {"body", {{"resumeText", "Ada Lovelace\nAnalyst"}, {"format", "pdf"}, {"fileName", "resume"}}},
            {"savePath", target.string()}};
  Json written = ok("career_api_download", args);
  auto bytes = files::read_all(target);
  ASSERT_TRUE(bytes);
  // The reply is the number of bytes written, which matches the file's size.
  EXPECT_EQ(written, bytes->size());
  EXPECT_TRUE(bytes->starts_with("%PDF-"));

  standin.fault({{"path", "/api/career/resume/export"}, {"status", 500}, {"body", {{"error", "Renderer is down."}}}});
  // On a 500, the error field of the service's body becomes the reply.
  EXPECT_EQ(refused("career_api_download", args), "Renderer is down.");
  EXPECT_EQ(files::read_all(target).value_or(""), *bytes);
  // The file still has its earlier bytes, and it is still the only entry in the folder, so nothing
  // partial or temporary is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1);

  // A folder in the way of the file: nothing is saved, with the system's reason.
  args["savePath"] = (dir / "exports").string();
  EXPECT_TRUE(refused("career_api_download", args).starts_with("Could not save the file: "));
}

TEST_F(CareerCommands, SavedTextReplacesTheChosenFileWholeAndReportsItsBytes) {
  auto target = dir / "reports" / "orvane-performance-report-r1.md";
  std::filesystem::create_directories(target.parent_path());
  // A longer old content would show its tail if the new text were written over it without cutting
  // the file short.
  std::ofstream(target) << "an older, longer export that must not show through";

  // UTF-8 text: the count is of bytes, as the page shows it.
  const std::string text = "# Orvane Interview Performance Report \u2014 Analyst\n\nDate: 14.12.2026\n";
  EXPECT_EQ(ok("save_text_file", {{"path", target.string()}, {"text", text}}), text.size());
  EXPECT_EQ(files::read_all(target).value_or(""), text);
  // The target is still the only entry in its folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1);
  EXPECT_TRUE(standin.requests().empty());

  // A folder in the way of the file: nothing is saved, with the system's reason.
  EXPECT_TRUE(refused("save_text_file", {{"path", target.parent_path().string()}, {"text", "x"}})
                  .starts_with("Could not save the file: "));
  EXPECT_EQ(files::read_all(target).value_or(""), text);
}

}  // namespace
}  // namespace orvane
