#pragma once
// The answer services over a real database and the stand-in service: a signed-in account (its
// token in a test file store), the service address in the settings, every event recorded, and a
// live session id the test chooses.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>

#include "api/api_client.h"
#include "copilot/live_answers.h"
#include "platform/credentials.h"
#include "account/account.h"
#include "storage/database.h"
#include "session/sessions_store.h"
#include "standin_process.h"
#include "support/command_fixture.h"

namespace orvane::test {

class AnswerFixture : public CommandFixture {
 protected:
  // dir belongs to the base class, which is built first, so the database and the credential store
  // can already use its path.
  AnswerFixture()
      : db(*storage::open_database(dir / "orvane.db")), credentials(platform::make_test_file_store(dir.path())) {}

  void SetUp() override {
    ASSERT_TRUE(standin().ok());
    // The process is shared by every test in the binary, so earlier tests' requests, queues and
    // faults must be cleared.
    standin().reset();
    auto s = state.settings.snapshot();
    s.apiBaseUrl = standin().url();
    ASSERT_TRUE(state.settings.save(s));
    auto registered =
        api::ApiClient(standin().url())
            .post_anonymous(
                "/api/desktop/auth/register",
                Json{{"name", "Ada"}, {"email", "ada@example.com"}, {"password", "engine123"}, {"acceptTerms", true}});
    ASSERT_TRUE(registered) << registered.error().message();
    ASSERT_TRUE(prep::save_token(*credentials, (*registered)["token"].get<std::string>()));
    // Session id "s1" matches both the default session_id and the session add_segment files
    // segments under.
    ASSERT_TRUE(storage::save_session_row(*db, {"s1", "live", 1000, std::nullopt, 0, "active"}));
  }

  copilot::AnswerDeps deps() {
    return {.database = *db,
            .settings = state.settings,
            .events = events,
            .session_id =
                [this] {
                  // Guards against set_session replacing the id while a service reads it.
                  std::lock_guard lock(session_mutex);
                  return session_id;
                },
            .read_token = [this] { return prep::saved_token(*credentials); }};
  }

  void set_session(std::optional<std::string> id) {
    std::lock_guard lock(session_mutex);
    session_id = std::move(id);
  }

  void add_segment(const std::string& id, const std::string& source, std::int64_t start, std::int64_t end,
                   const std::string& text) {
    ASSERT_TRUE(storage::insert_segment(
        *db, storage::NewSegment{id, "s1", source, start, end, text, std::nullopt, std::nullopt, start}));
  }

  // The bodies the app sent to one endpoint, parsed.
  std::vector<Json> bodies_sent_to(std::string_view path) {
    std::vector<Json> bodies;
    // Json::parse throws if a recorded body isn't JSON.
    for (const auto& request : standin().requests_to(path))
      bodies.push_back(Json::parse(request["body"].get<std::string>()));
    return bodies;
  }

  std::vector<Json> answer_events() {
    std::vector<Json> out;
    for (auto& [name, payload] : events_seen())
      if (name == "copilot-answer") out.push_back(payload);
    return out;
  }

  static StandinProcess& standin() {
    // Started on first use and kept for the whole test binary.
    static StandinProcess process;
    return process;
  }

  std::shared_ptr<storage::Database> db;
  std::shared_ptr<platform::CredentialStore> credentials;

 private:
  std::mutex session_mutex;
  std::optional<std::string> session_id = "s1";
};

}  // namespace orvane::test
