// The session commands as pages call them, through the dispatcher, with the history commands
// sharing the controller's lock.
#include "session/session_commands.h"

#include <gtest/gtest.h>

#include "session/session_records_commands.h"
#include "storage/database.h"
#include "session/sessions_store.h"
#include "support/command_fixture.h"
#include "support/fake_pipeline.h"

namespace orvane {
namespace {

// Both the session commands and the record commands are registered against the same controller, so
// delete_session can see which session is still recording.
class SessionCommands : public test::CommandFixture {
 protected:
  // The controller is built from *db and pipeline.prepare(). Both are declared before it and so
  // already exist when it is constructed; reordering the members would break this.
  SessionCommands()
      : db(*storage::open_database(dir / "orvane.db")),
        controller(
            {.database = *db, .events = events, .settings = state.settings, .prepare_pipeline = pipeline.prepare()}) {
    session::register_session_commands(dispatcher, controller);
    session::register_session_record_commands(dispatcher, *db, controller);
  }

  std::shared_ptr<storage::Database> db;
  test::PipelineScript pipeline;
  session::SessionController controller;
};

TEST_F(SessionCommands, StartPauseResumeAndEndAnswerWithTheSnapshot) {
  // The idle snapshot has null ids and times, zero active time, both audio sources off and the
  // screen unavailable.
  EXPECT_EQ(*call("get_session"), Json::parse(R"({"id":null,"mode":null,"status":"idle","startedAtMs":null,
      "endedAtMs":null,"activeMs":0,"capture":{"microphone":"off","systemAudio":"off","screen":"unavailable"}})"));
  // A bad mode is refused by the command with a readable message, and the session stays idle.
  EXPECT_EQ(call("start_session", {{"mode", "meeting"}}).error(),
            R"(Command start_session needs 'mode' to be "live" or "practice".)");
  EXPECT_EQ(call("get_session")->at("status"), "idle");

  auto started = call("start_session", {{"mode", "practice"}});
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(started->at("mode"), "practice");
  EXPECT_EQ(started->at("capture")["systemAudio"], "active");
  EXPECT_EQ(call("pause_session")->at("status"), "paused");
  EXPECT_EQ(call("pause_session").error(), "Cannot pause while the session is paused");
  EXPECT_EQ(call("resume_session")->at("status"), "active");
  auto ended = call("end_session");
  ASSERT_TRUE(ended) << ended.error();
  EXPECT_EQ(ended->at("status"), "ended");
  EXPECT_EQ(ended->at("id"), started->at("id"));
  EXPECT_EQ(pipeline.calls.back(), "shutdown keep");  // the user's end keeps queued speech
  // After an end, get_session keeps returning the ended snapshot rather than going back to idle.
  EXPECT_EQ(*call("get_session"), *ended);
}

TEST_F(SessionCommands, ARecordingSessionCannotBeDeleted) {
  ASSERT_TRUE(storage::save_session_row(*db, {"old", "live", 1000, 2000, 1000, "ended"}));
  auto started = call("start_session", {{"mode", "live"}});
  ASSERT_TRUE(started);
  std::string id = started->at("id");

  // The current session is refused while active and again while paused. Only after end_session can
  // it be deleted.
  EXPECT_EQ(call("delete_session", {{"id", id}}).error(), "End the session before deleting it.");
  ASSERT_TRUE(call("pause_session"));
  EXPECT_EQ(call("delete_session", {{"id", id}}).error(), "End the session before deleting it.");
  EXPECT_TRUE(call("delete_session", {{"id", "old"}}));  // other sessions may go meanwhile

  ASSERT_TRUE(call("end_session"));
  EXPECT_TRUE(call("delete_session", {{"id", id}}));
  // Both rows are gone, which shows the live session's row was written and then removed.
  EXPECT_TRUE(storage::list_sessions(*db)->empty());
}

}  // namespace
}  // namespace orvane
