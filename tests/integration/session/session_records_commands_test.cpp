// The history commands as pages call them: through the dispatcher, on a real database file, with a
// live session that can be made to record.
#include "session/session_records_commands.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "app/backend.h"
#include "app/session_wiring.h"
#include "storage/database.h"
#include "session/sessions_store.h"
#include "support/command_fixture.h"

namespace orvane {
namespace {

using storage::LiveAnswer;
using storage::NewSegment;

// The recording session as the controller publishes it.
class FakeLiveSession : public session::RecordingSession {
 public:
  // Reports whichever id the test last stored; nullopt means nothing is recording.
  std::optional<std::string> recording_session_id() override { return recording; }

  std::optional<std::string> recording;
};

// Each test runs on a fresh database file in the fixture's directory, seeded in SetUp. The fake
// session is handed to the commands by reference, so changing session.recording takes effect on
// the next call.
class SessionRecordCommands : public test::CommandFixture {
 protected:
  SessionRecordCommands() : db(*storage::open_database(dir / "orvane.db")) {
    // Passes the fixture's own session object, so delete_session sees whatever recording value the
    // test sets later.
    session::register_session_record_commands(dispatcher, *db, session);
  }

  // Seeds s1 as an ended live session and s2 as an active practice session with no end time. The
  // two s1 segments are inserted with the later one first, so the transcript order must come from
  // the data, not from insertion order. s1 also gets one live answer.
  void SetUp() override {
    ASSERT_TRUE(storage::save_session_row(*db, {"s1", "live", 1000, 61000, 60000, "ended"}));
    ASSERT_TRUE(storage::save_session_row(*db, {"s2", "practice", 2000, std::nullopt, 500, "active"}));
    ASSERT_TRUE(storage::insert_segment(
        *db, NewSegment{"seg-b", "s1", "microphone", 3000, 4000, "I led the team.", std::nullopt, std::nullopt, 11}));
    ASSERT_TRUE(storage::insert_segment(
        *db, NewSegment{"seg-a", "s1", "systemAudio", 0, 2500, "Tell me about yourself.", 0.5, 0.1, 12}));
    ASSERT_TRUE(storage::insert_live_answer(
        *db, LiveAnswer{"ans-1", "s1", "Tell me about yourself.", OrderedJson{{"answer", "I build things."}}, 5000}));
  }

  // Reads a segment straight from the table as text joined to the corrected flag, for example
  // "Tell me about yourself.|0". This shows exactly what a refused command left behind.
  std::string stored_text(const std::string& id) {
    return db->with_db([&](storage::Connection& c) {
      auto stmt = c.prepare("SELECT text || '|' || corrected FROM transcript_segments WHERE id = ?1");
      stmt->bind(1, id);
      // An unknown id, or a step that fails, yields "<missing>" instead of throwing.
      return stmt->step().value_or(false) ? stmt->text(0) : std::string("<missing>");
    });
  }

  std::shared_ptr<storage::Database> db;
  FakeLiveSession session;
};

TEST_F(SessionRecordCommands, HistoryListsSessionsTranscriptsAndAnswers) {
  auto sessions = call("list_sessions");
  ASSERT_TRUE(sessions) << sessions.error();
  // Sessions come back newest start first: s2 (2000) before s1 (1000). segmentCount counts each
  // session's stored segments.
  EXPECT_EQ(*sessions, (Json::array({
                           {{"id", "s2"},
                            {"mode", "practice"},
                            {"startedAtMs", 2000},
                            {"endedAtMs", nullptr},
                            {"activeMs", 500},
                            {"status", "active"},
                            {"segmentCount", 0}},
                           {{"id", "s1"},
                            {"mode", "live"},
                            {"startedAtMs", 1000},
                            {"endedAtMs", 61000},
                            {"activeMs", 60000},
                            {"status", "ended"},
                            {"segmentCount", 2}},
                       })));

  auto transcript = call("get_transcript", {{"sessionId", "s1"}});
  ASSERT_TRUE(transcript) << transcript.error();
  // seg-a starts at 0 and is listed before seg-b, which starts at 3000, although it was inserted
  // second. The missing confidence on seg-b comes back as null.
  EXPECT_EQ(*transcript, (Json::array({
                             {{"id", "seg-a"},
                              {"sessionId", "s1"},
                              {"source", "systemAudio"},
                              {"startMs", 0},
                              {"endMs", 2500},
                              {"text", "Tell me about yourself."},
                              {"confidence", 0.5},
                              {"corrected", false}},
                             {{"id", "seg-b"},
                              {"sessionId", "s1"},
                              {"source", "microphone"},
                              {"startMs", 3000},
                              {"endMs", 4000},
                              {"text", "I led the team."},
                              {"confidence", nullptr},
                              {"corrected", false}},
                         })));

  auto answers = call("get_live_answers", {{"sessionId", "s1"}});
  ASSERT_TRUE(answers) << answers.error();
  EXPECT_EQ(*answers, (Json::array({{{"id", "ans-1"},
                                     {"sessionId", "s1"},
                                     {"question", "Tell me about yourself."},
                                     {"answer", {{"answer", "I build things."}}},
                                     {"createdAtMs", 5000}}})));

  // A session with no records yields an empty array for both commands, not an error.
  for (const char* command : {"get_transcript", "get_live_answers"}) {
    auto empty = call(command, {{"sessionId", "s2"}});
    ASSERT_TRUE(empty) << command << ": " << empty.error();
    EXPECT_EQ(*empty, Json::array()) << command;
  }
}

TEST_F(SessionRecordCommands, ACorrectionIsTrimmedMarkedAndShownByTheNextRead) {
  // The leading line break and the spaces on both sides must be trimmed before storing.
  auto corrected = call("update_transcript_segment", {{"id", "seg-b"}, {"text", "\n  I led a team of five.  "}});
  ASSERT_TRUE(corrected) << corrected.error();
  EXPECT_EQ((*corrected)["text"], "I led a team of five.");
  EXPECT_EQ((*corrected)["corrected"], true);
  EXPECT_EQ((*corrected)["startMs"], 3000);

  auto transcript = call("get_transcript", {{"sessionId", "s1"}});
  ASSERT_TRUE(transcript) << transcript.error();
  // seg-b is second in start order, so the next read must show the corrected record exactly as the
  // update returned it.
  EXPECT_EQ((*transcript)[1], *corrected);
}

TEST_F(SessionRecordCommands, RefusedCorrectionsLeaveTheSegmentAsItWas) {
  struct Case {
    const char* name;
    std::string id;
    std::string text;
    std::string error;
  };
  // One character over the 2000-character limit that the final update shows is accepted.
  const std::string too_long(2001, 'a');
  const Case cases[] = {
      {"empty", "seg-a", "", "Transcript text can't be empty."},
      {"spaces", "seg-a", "   ", "Transcript text can't be empty."},
      {"tabs and line breaks", "seg-a", "\t\r\n", "Transcript text can't be empty."},
      {"ideographic and no-break spaces", "seg-a", "\u3000\u00a0", "Transcript text can't be empty."},
      {"2001 characters", "seg-a", too_long, "Transcript text is too long."},
      {"2001 characters between spaces", "seg-a", "  " + too_long + "  ", "Transcript text is too long."},
      {"unknown segment", "no-such-segment", "Fine text", "Transcript segment not found"},
  };
  for (const Case& c : cases) {
    auto reply = call("update_transcript_segment", {{"id", c.id}, {"text", c.text}});
    ASSERT_FALSE(reply) << c.name;
    EXPECT_EQ(reply.error(), c.error) << c.name;
    // After every refusal, including the one for an unknown id, seg-a must keep its text and its
    // corrected flag of 0.
    EXPECT_EQ(stored_text("seg-a"), "Tell me about yourself.|0") << c.name;
  }

  auto at_limit = call("update_transcript_segment", {{"id", "seg-a"}, {"text", std::string(2000, 'b')}});
  ASSERT_TRUE(at_limit) << at_limit.error();
  // Exactly 2000 characters is stored, and the flag flips to 1.
  EXPECT_EQ(stored_text("seg-a"), std::string(2000, 'b') + "|1");
}

TEST_F(SessionRecordCommands, TheRecordingSessionCanOnlyBeDeletedOnceItHasEnded) {
  // Marks s1 as the session currently recording.
  session.recording = "s1";
  auto refused = call("delete_session", {{"id", "s1"}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "End the session before deleting it.");
  // The refused delete must leave both the transcript and the answers of s1 in place.
  EXPECT_EQ(call("get_transcript", {{"sessionId", "s1"}})->size(), 2u);
  EXPECT_EQ(call("get_live_answers", {{"sessionId", "s1"}})->size(), 1u);

  // Another session may go while one records.
  auto other = call("delete_session", {{"id", "s2"}});
  ASSERT_TRUE(other) << other.error();
  // A successful delete replies with null rather than a record.
  EXPECT_TRUE(other->is_null());

  session.recording.reset();
  auto deleted = call("delete_session", {{"id", "s1"}});
  ASSERT_TRUE(deleted) << deleted.error();
  EXPECT_TRUE(deleted->is_null());
  EXPECT_EQ(*call("list_sessions"), Json::array());
  // Deleting a session also removes its transcript segments and live answers.
  EXPECT_EQ(*call("get_transcript", {{"sessionId", "s1"}}), Json::array());
  EXPECT_EQ(*call("get_live_answers", {{"sessionId", "s1"}}), Json::array());

  auto again = call("delete_session", {{"id", "s1"}});
  // Deleting an id that no longer exists still succeeds.
  ASSERT_TRUE(again) << again.error();
}

TEST_F(SessionRecordCommands, StorageFailuresReachThePageAsDatabaseErrors) {
  // Without the tables every command meets a real SQLite failure.
  auto dropped = db->with_db([](storage::Connection& c) {
    return c.exec("DROP TABLE live_answers; DROP TABLE transcript_segments; DROP TABLE interview_sessions;");
  });
  // exec returns an error object, so the failure text comes from message().
  ASSERT_TRUE(dropped) << dropped.error().message();
  struct Case {
    std::string command;
    Json args;
    std::string error;
  };
  // Each reply is "Database error: " followed by SQLite's own message, naming the first missing
  // table the command touches.
  const Case cases[] = {
      {"list_sessions", Json::object(), "Database error: no such table: interview_sessions"},
      {"get_transcript", {{"sessionId", "s1"}}, "Database error: no such table: transcript_segments"},
      {"update_transcript_segment",
       {{"id", "seg-a"}, {"text", "x"}},
       "Database error: no such table: transcript_segments"},
      {"delete_session", {{"id", "s1"}}, "Database error: no such table: interview_sessions"},
      {"get_live_answers", {{"sessionId", "s1"}}, "Database error: no such table: live_answers"},
  };
  for (const Case& c : cases) {
    auto reply = call(c.command, c.args);
    ASSERT_FALSE(reply) << c.command;
    EXPECT_EQ(reply.error(), c.error) << c.command;
  }
}

// The app's own command table serves the history from the app's database.
class AppCommandTable : public test::CommandFixture {
 protected:
  // Builds the app state the way the app does: the database first, then the session controller
  // from that state. Only then is every command registered against it.
  AppCommandTable() {
    state.database = *storage::open_database(dir / "orvane.db");
    state.session = app::make_session_controller(state);
    app::register_all_commands(dispatcher, state, nullptr);
  }
};

TEST_F(AppCommandTable, ServesTheHistoryFromTheAppDatabase) {
  ASSERT_TRUE(storage::save_session_row(*state.database, {"s1", "live", 1000, 2000, 1000, "ended"}));
  auto sessions = call("list_sessions");
  ASSERT_TRUE(sessions) << sessions.error();
  ASSERT_EQ(sessions->size(), 1u);
  EXPECT_EQ((*sessions)[0]["id"], "s1");

  // No session is recording, so a stored one can be deleted.
  auto deleted = call("delete_session", {{"id", "s1"}});
  ASSERT_TRUE(deleted) << deleted.error();
  EXPECT_EQ(*call("list_sessions"), Json::array());
}

}  // namespace
}  // namespace orvane
