// Stored sessions, transcripts and live answers on a real database file.
#include "session/sessions_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/storage/db_helpers.h"
#include "storage/database.h"
#include "support/temp_dir.h"

using namespace orvane;
using namespace orvane::storage;

namespace {

// Each test gets a fresh database file in its own temporary folder. Every write helper asserts on
// its result and prints the database error, so a failed setup step is reported where it happened.
class SessionsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT in SetUp skips the test body when the database can't be opened, so no test runs
    // against a null db.
    db = test::open_ok(dir / "orvane.db");
    ASSERT_TRUE(db);
  }

  // ASSERT inside a void helper returns only from the helper; the calling test carries on after a
  // failed write unless it checks HasFatalFailure.
  void save(const SessionRow& row) {
    auto saved = save_session_row(*db, row);
    // The streamed error() is evaluated only when the assertion fails, so it is never read from a
    // successful result.
    ASSERT_TRUE(saved) << saved.error().message();
  }

  // Field order is id, mode, started_at_ms, ended_at_ms, active_ms, status, as the upsert test
  // reads back. A new session is live, active, has no end and has zero active time.
  void add_session(const std::string& id, std::int64_t started_at_ms) {
    save({id, "live", started_at_ms, std::nullopt, 0, "active"});
  }

  // Each segment lasts 900 ms from systemAudio, with confidence 0.875 and no-speech probability
  // 0.01. For example, start 1200 gives end 2100. created_at_ms is set separately so tests can
  // order segments that share a start.
  NewSegment segment(const std::string& id, const std::string& session, std::int64_t start_ms,
                     std::int64_t created_at_ms, const std::string& text = "hello there") {
    return {id, session, "systemAudio", start_ms, start_ms + 900, text, 0.875, 0.01, created_at_ms};
  }

  void add_segment(const NewSegment& s) {
    auto added = insert_segment(*db, s);
    ASSERT_TRUE(added) << added.error().message();
  }

  void add_answer(const LiveAnswer& a) {
    auto added = insert_live_answer(*db, a);
    ASSERT_TRUE(added) << added.error().message();
  }

  // Uses EXPECT because the helper returns a value. On a read error it returns an empty list, so
  // the caller's comparison fails as well.
  std::vector<std::string> transcript_ids(const std::string& session) {
    auto segments = get_transcript(*db, session);
    EXPECT_TRUE(segments) << segments.error().message();
    std::vector<std::string> ids;
    if (segments)
      for (auto& s : *segments) ids.push_back(s.id);
    return ids;
  }

  // Counts matches in the full-text table, so corrections and deletions are checked against the
  // search index, not just the main table.
  std::int64_t fts_hits(const std::string& word) {
    return test::query_int(*db, "SELECT COUNT(*) FROM transcript_fts WHERE transcript_fts MATCH '" + word + "'");
  }

  test::TempDir dir;
  // Declared after dir, so the database handle is released before dir is destroyed.
  std::shared_ptr<Database> db;
};

// A second save of a known id acts as an update. End time, active time and status take the new
// values, while mode stays "live" and start stays 1000 despite the new row saying otherwise.
TEST_F(SessionsStore, SavingAKnownSessionUpdatesOnlyItsEndActiveTimeAndStatus) {
  save({"s1", "live", 1000, std::nullopt, 0, "active"});
  // A later publication of the same session: mode and start must not move.
  save({"s1", "practice", 5000, 9000, 7500, "ended"});

  auto sessions = list_sessions(*db);
  ASSERT_TRUE(sessions) << sessions.error().message();
  ASSERT_EQ(sessions->size(), 1u);
  const SessionRow& row = sessions->front().session;
  EXPECT_EQ(row.mode, "live");
  EXPECT_EQ(row.started_at_ms, 1000);
  EXPECT_EQ(row.ended_at_ms, 9000);
  EXPECT_EQ(row.active_ms, 7500);
  EXPECT_EQ(row.status, "ended");
}

TEST_F(SessionsStore, ListsThe200NewestSessionsNewestFirstWithTheirSegmentCounts) {
  // Inserted in a shuffled start order, so only the query's ordering can produce the expected list.
  for (int i = 0; i < 250; ++i) {
    // 97 and 250 share no factor, so i = 0..249 yields every n from 0 to 249 exactly once (i=1→97,
    // i=2→194, i=3→41). Start times are 1,000,000 + n·1000, making s249 the newest. The list
    // should run from s249 down to s50, and s0 to s49 are cut off.
    int n = (i * 97) % 250;
    add_session("s" + std::to_string(n), 1'000'000 + n * 1000);
  }
  // Three segments for s249 at starts 0, 1000 and 2000 give it a count of 3.
  for (int k = 0; k < 3; ++k) add_segment(segment("a" + std::to_string(k), "s249", k * 1000, 1));
  add_segment(segment("b0", "s248", 0, 1));
  add_segment(segment("old", "s0", 0, 1));  // counted for a session that falls off the list
  // The re-save gives s248 an end time and active time, which its JSON below must show.
  save({"s248", "live", 1'248'000, 1'300'000, 40'000, "ended"});

  auto sessions = list_sessions(*db);
  ASSERT_TRUE(sessions) << sessions.error().message();
  ASSERT_EQ(sessions->size(), 200u);
  for (std::size_t i = 0; i < sessions->size(); ++i)
    EXPECT_EQ((*sessions)[i].session.id, "s" + std::to_string(249 - i)) << "position " << i;

  // A session with no segments is still listed, with count 0. The segment on s0 changes no listed
  // row.
  EXPECT_EQ((*sessions)[0].segment_count, 3);
  EXPECT_EQ((*sessions)[1].segment_count, 1);
  EXPECT_EQ((*sessions)[2].segment_count, 0);
  // JSON keys come in a fixed order, and a missing end time is written as null, as the s249 line
  // shows.
  EXPECT_EQ(to_json((*sessions)[1]).dump(),
            R"({"id":"s248","mode":"live","startedAtMs":1248000,"endedAtMs":1300000,"activeMs":40000,)"
            R"("status":"ended","segmentCount":1})");
  EXPECT_EQ(to_json((*sessions)[0]).dump(),
            R"({"id":"s249","mode":"live","startedAtMs":1249000,"endedAtMs":null,"activeMs":0,)"
            R"("status":"active","segmentCount":3})");
}

// Segments are ordered by start_ms, then by created_at_ms, then by the order stored. Trace: first
// (0), tie-first-created (2000, 20), tie-second-created (2000, 30), same-ms-1 and same-ms-2 (3000,
// 40, kept in insert order), late (5000). The s2 segment is excluded.
TEST_F(SessionsStore, TranscriptComesInTimeOrderWithTiesInTheOrderSegmentsWereStored) {
  add_session("s1", 1);
  add_session("s2", 2);
  add_segment(segment("late", "s1", 5000, 10));
  add_segment(segment("tie-second-created", "s1", 2000, 30));
  add_segment(segment("tie-first-created", "s1", 2000, 20));
  add_segment(segment("same-ms-1", "s1", 3000, 40));
  add_segment(segment("same-ms-2", "s1", 3000, 40));
  add_segment(segment("first", "s1", 0, 50));
  add_segment(segment("other-session", "s2", 0, 1));

  EXPECT_EQ(transcript_ids("s1"), (std::vector<std::string>{"first", "tie-first-created", "tie-second-created",
                                                            "same-ms-1", "same-ms-2", "late"}));
  // An unknown session yields an empty success, not an error; transcript_ids would record an error
  // as a failure.
  EXPECT_TRUE(transcript_ids("unknown").empty());
}

TEST_F(SessionsStore, AStoredSegmentReadsBackAsThePipelineAnnouncedIt) {
  add_session("s1", 1);
  NewSegment with_confidence = segment("seg-1", "s1", 1200, 77, "What brings you here?");
  // Multi-byte text, a microphone source and both optional numbers absent check that every field
  // round-trips, including NULLs.
  NewSegment without_confidence = segment("seg-2", "s1", 2500, 78, "Ünïcode ✓");
  without_confidence.source = "microphone";
  without_confidence.confidence = std::nullopt;
  without_confidence.no_speech_prob = std::nullopt;
  add_segment(with_confidence);
  add_segment(without_confidence);

  auto segments = get_transcript(*db, "s1");
  ASSERT_TRUE(segments) << segments.error().message();
  ASSERT_EQ(segments->size(), 2u);
  // Read-back records equal NewSegment::record(), so storage adds nothing visible in the JSON
  // form.
  EXPECT_EQ(to_json((*segments)[0]), to_json(with_confidence.record()));
  EXPECT_EQ(to_json((*segments)[1]), to_json(without_confidence.record()));
  // The JSON form carries confidence but neither created_at_ms nor no_speech_prob, so those two
  // and the stored status are checked with direct SQL.
  EXPECT_EQ(to_json((*segments)[0]).dump(),
            R"({"id":"seg-1","sessionId":"s1","source":"systemAudio","startMs":1200,"endMs":2100,)"
            R"("text":"What brings you here?","confidence":0.875,"corrected":false})");
  EXPECT_EQ(test::query_text(*db, "SELECT status FROM transcript_segments WHERE id = 'seg-1'"), "final");
  EXPECT_EQ(test::query_int(*db, "SELECT created_at_ms FROM transcript_segments WHERE id = 'seg-2'"), 78);
  EXPECT_EQ(test::query_int(*db, "SELECT no_speech_prob IS NULL FROM transcript_segments WHERE id = 'seg-2'"), 1);
}

TEST_F(SessionsStore, ACorrectionStoresTheTrimmedTextMarksItCorrectedAndUpdatesTheSearchIndex) {
  add_session("s1", 1);
  add_segment(segment("seg-1", "s1", 0, 1, "tell me about kubernetis"));
  add_segment(segment("seg-2", "s1", 1000, 2, "untouched"));

  // Surrounding spaces, tabs and newlines are trimmed before storing. Timing and confidence are
  // kept, the segment is flagged corrected, and the updated record is returned.
  auto corrected = correct_segment(*db, "seg-1", "  \t tell me about kubernetes \n");
  ASSERT_TRUE(corrected) << corrected.error().message();
  EXPECT_EQ(corrected->text, "tell me about kubernetes");
  EXPECT_TRUE(corrected->corrected);
  EXPECT_EQ(corrected->start_ms, 0);
  EXPECT_EQ(corrected->confidence, 0.875);

  auto segments = get_transcript(*db, "s1");
  ASSERT_TRUE(segments);
  EXPECT_EQ(to_json((*segments)[0]), to_json(*corrected));
  EXPECT_FALSE((*segments)[1].corrected);
  // The index now holds only the corrected spelling, so it was updated in step with the table, not
  // just appended to.
  EXPECT_EQ(fts_hits("kubernetes"), 1);
  EXPECT_EQ(fts_hits("kubernetis"), 0);
}

TEST_F(SessionsStore, ACorrectionCountsItsLimitInCharactersAfterTrimming) {
  add_session("s1", 1);
  add_segment(segment("seg-1", "s1", 0, 1));
  std::string at_limit;
  // Three spaces on each side pad the text. The call succeeds and returns the text without them,
  // so padding doesn't count toward the limit.
  for (int i = 0; i < 2000; ++i) at_limit += "é";  // 4000 bytes, 2000 characters

  auto corrected = correct_segment(*db, "seg-1", "   " + at_limit + "   ");
  ASSERT_TRUE(corrected) << corrected.error().message();
  EXPECT_EQ(corrected->text, at_limit);
}

TEST_F(SessionsStore, ACorrectionOfAnUnknownSegmentChangesNothing) {
  add_session("s1", 1);
  add_segment(segment("seg-1", "s1", 0, 1, "original"));
  auto corrected = correct_segment(*db, "no-such-segment", "new text");
  ASSERT_FALSE(corrected);
  // Zero rows matched is reported as this exact error, not as success.
  EXPECT_EQ(corrected.error().message(), "Transcript segment not found");
  EXPECT_EQ(test::query_text(*db, "SELECT text FROM transcript_segments"), "original");
  // The failed attempt left no transaction open: the next write is kept.
  add_segment(segment("seg-2", "s1", 10, 2));
  EXPECT_EQ(test::query_int(*db, "SELECT COUNT(*) FROM transcript_segments"), 2);
}

TEST_F(SessionsStore, DeletingASessionTakesItsSegmentsAnswersAndSearchEntriesAndNothingElse) {
  add_session("doomed", 1);
  add_session("kept", 2);
  add_segment(segment("d1", "doomed", 0, 1, "zebra"));
  add_segment(segment("d2", "doomed", 1000, 2, "zebra crossing"));
  add_segment(segment("k1", "kept", 0, 3, "giraffe"));
  // LiveAnswer order is id, optional session id, question, answer record, created_at_ms. The
  // answer with no session must survive any session delete.
  add_answer({"a-doomed", "doomed", "q", OrderedJson{{"answer", "x"}}, 5});
  add_answer({"a-kept", "kept", "q", OrderedJson{{"answer", "y"}}, 6});
  add_answer({"a-none", std::nullopt, "q", OrderedJson{{"answer", "z"}}, 7});

  ASSERT_TRUE(delete_session(*db, "doomed"));

  // The session row, its segments, its answers and its index entries all go, while the other
  // session's rows and index entries stay.
  EXPECT_EQ(test::query_int(*db, "SELECT COUNT(*) FROM interview_sessions WHERE id = 'doomed'"), 0);
  EXPECT_EQ(test::query_int(*db, "SELECT COUNT(*) FROM transcript_segments WHERE session_id = 'doomed'"), 0);
  EXPECT_EQ(test::query_int(*db, "SELECT COUNT(*) FROM live_answers WHERE session_id = 'doomed'"), 0);
  EXPECT_EQ(fts_hits("zebra"), 0);
  EXPECT_EQ(transcript_ids("kept"), std::vector<std::string>{"k1"});
  EXPECT_EQ(fts_hits("giraffe"), 1);
  // The two left are a-kept and a-none.
  EXPECT_EQ(test::query_int(*db, "SELECT COUNT(*) FROM live_answers"), 2);

  // An id that isn't stored is no error.
  EXPECT_TRUE(delete_session(*db, "doomed"));
  // Only "kept" remains, so the repeated delete removed nothing else.
  EXPECT_EQ(test::query_int(*db, "SELECT COUNT(*) FROM interview_sessions"), 1);
}

TEST_F(SessionsStore, LiveAnswersComeOldestFirstWithTheAnswerRecordAsStored) {
  add_session("s1", 1);
  add_session("s2", 2);
  // The service's member order is kept, not sorted.
  OrderedJson record = OrderedJson::parse(
      R"({"question":"Why us?","answer":"Because ✓","keyPoints":["a","b"],"followUps":[],"score":0.5})");
  // Answers come oldest first by created_at_ms, with ties in insert order: tie-1, then tie-2 at
  // 200, then late at 300. The s2 answer and the one with no session are excluded.
  add_answer({"late", "s1", "Why?", OrderedJson{{"answer", "later"}}, 300});
  add_answer({"tie-1", "s1", "Why us?", record, 200});
  add_answer({"tie-2", "s1", "And?", OrderedJson{{"answer", "second"}}, 200});
  add_answer({"other", "s2", "Elsewhere", OrderedJson{{"answer", "no"}}, 100});
  add_answer({"outside", std::nullopt, "No session", OrderedJson{{"answer", "no"}}, 100});

  auto answers = get_live_answers(*db, "s1");
  ASSERT_TRUE(answers) << answers.error().message();
  ASSERT_EQ(answers->size(), 3u);
  EXPECT_EQ((*answers)[0].id, "tie-1");
  EXPECT_EQ((*answers)[1].id, "tie-2");
  EXPECT_EQ((*answers)[2].id, "late");
  // The record is returned with its members in stored order, and non-ASCII text intact.
  EXPECT_EQ(to_json((*answers)[0]).dump(),
            R"({"id":"tie-1","sessionId":"s1","question":"Why us?","answer":{"question":"Why us?",)"
            R"("answer":"Because ✓","keyPoints":["a","b"],"followUps":[],"score":0.5},"createdAtMs":200})");
  // An answer without a session serialises sessionId as JSON null.
  EXPECT_EQ(to_json(LiveAnswer{"outside", std::nullopt, "q", OrderedJson{}, 1})["sessionId"], nullptr);

  auto none = get_live_answers(*db, "unknown");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST_F(SessionsStore, AnAnswerStoredAsInvalidJsonReadsBackAsItsText) {
  add_session("s1", 1);
  // The raw insert bypasses insert_live_answer to store text that isn't valid JSON, relying on the
  // column order id, session_id, question, answer, created_at_ms.
  test::exec_ok(*db, "INSERT INTO live_answers VALUES ('broken', 's1', 'q', '{\"answer\": tru', 1)");
  add_answer({"fine", "s1", "q", OrderedJson{{"answer", "ok"}}, 2});

  auto answers = get_live_answers(*db, "s1");
  ASSERT_TRUE(answers) << answers.error().message();
  ASSERT_EQ(answers->size(), 2u);
  // Invalid stored JSON becomes a JSON string holding the raw text, so one bad row doesn't fail
  // the whole list.
  EXPECT_EQ((*answers)[0].answer, OrderedJson("{\"answer\": tru"));
  EXPECT_EQ((*answers)[1].answer, (OrderedJson{{"answer", "ok"}}));
}

TEST_F(SessionsStore, StorageFailuresReturnTheDatabaseErrorAndStoreNothing) {
  add_session("s1", 1);
  NewSegment bad_source = segment("x1", "s1", 0, 1);
  bad_source.source = "speaker";

  struct Case {
    const char* name;
    Status result;
    std::string message;
  };
  // Each result is captured as it happens. The database error message is passed through with a
  // "Database error: " prefix, and the expected texts show foreign keys and CHECK constraints are
  // enforced on this connection.
  std::vector<Case> cases;
  cases.push_back({"segment of an unknown session", insert_segment(*db, segment("x0", "missing", 0, 1)),
                   "Database error: FOREIGN KEY constraint failed"});
  cases.push_back({"segment from an unknown source", insert_segment(*db, bad_source),
                   "Database error: CHECK constraint failed: source IN ('microphone', 'systemAudio')"});
  cases.push_back({"session of an unknown mode", save_session_row(*db, {"s2", "demo", 1, std::nullopt, 0, "active"}),
                   "Database error: CHECK constraint failed: mode IN ('live', 'practice')"});
  cases.push_back({"answer of an unknown session",
                   insert_live_answer(*db, {"a1", "missing", "q", OrderedJson::object(), 1}),
                   "Database error: FOREIGN KEY constraint failed"});
  for (const Case& c : cases) {
    ASSERT_FALSE(c.result) << c.name;
    EXPECT_EQ(c.result.error().message(), c.message) << c.name;
  }
  // No failed write left a row behind. The one session is s1 from the start of the test.
  EXPECT_EQ(test::query_int(*db, "SELECT COUNT(*) FROM transcript_segments"), 0);
  EXPECT_EQ(test::query_int(*db, "SELECT COUNT(*) FROM live_answers"), 0);
  EXPECT_EQ(test::query_int(*db, "SELECT COUNT(*) FROM interview_sessions"), 1);
}

}  // namespace
