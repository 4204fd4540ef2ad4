/*
 * Tests the fully migrated schema directly through SQL. It covers foreign-key cascades and cleared
 * references, the full-text indexes that follow their content tables through inserts, edits and
 * deletes, and which indexes stem words. It also covers CHECK, FOREIGN KEY and UNIQUE rejections
 * and the column defaults that readers depend on. The fixture opens a new file through
 * open_database, so every version-4 table is present. Its helpers run SQL that must succeed,
 * return a Status for SQL expected to fail, count full-text matches, and ask FTS5 to check an
 * index against its table.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_helpers.h"
#include "storage/database.h"
#include "support/temp_dir.h"

using namespace orvane;

namespace {

// Each test starts from its own fully migrated file in a temporary folder.
class Schema : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = test::open_ok(dir_ / "orvane.db");
    ASSERT_TRUE(db_);
  }

  // exec fails the test on any error, while try_exec hands the Status back for tests that expect a
  // failure.
  void exec(std::string_view sql) { test::exec_ok(*db_, sql); }
  // count returns the first column of the first row, so it also serves for single-value reads that
  // are not counts.
  std::int64_t count(std::string_view sql) { return test::query_int(*db_, sql); }
  Status try_exec(std::string_view sql) {
    return db_->with_db([&](storage::Connection& c) { return c.exec(sql); });
  }
  // The table name is formatted into the SQL because names cannot be bound, while the query text
  // is bound as ?1. The result is -1 if preparing fails or no row comes back, which can never
  // equal a real count.
  std::int64_t matches(std::string_view fts, std::string_view query) {
    return db_->with_db([&](storage::Connection& c) -> std::int64_t {
      auto stmt = c.prepare(fmt::format("SELECT count(*) FROM {0} WHERE {0} MATCH ?1", fts));
      if (!stmt) return -1;
      stmt->bind(1, query);
      auto row = stmt->step();
      return row && *row ? stmt->int64(0) : -1;
    });
  }
  // FTS5 compares an external-content index with its content table and fails on any drift.
  void expect_index_in_step(std::string_view fts) {
    // Inserting 'integrity-check' into the column that shares the table's name runs the FTS5
    // command instead of adding a row.
    auto checked = try_exec(fmt::format("INSERT INTO {0} ({0}) VALUES ('integrity-check')", fts));
    EXPECT_TRUE(checked) << fts << ": " << checked.error().message();
  }

  test::TempDir dir_;
  std::shared_ptr<storage::Database> db_;
};

// This creates one live, active session 's1' that later SQL uses as the parent of segments and
// answers.
constexpr std::string_view kSession =
    "INSERT INTO interview_sessions (id, mode, started_at_ms, status) VALUES ('s1', 'live', 1, 'active');";

}  // namespace

// Each parent delete takes its children with it, or clears the reference where the child outlives it.
TEST_F(Schema, DeletesCascadeOrClearReferences) {
  struct Case {
    const char* name;
    std::string setup;
    std::string remove;
    std::vector<std::pair<std::string, std::int64_t>> after;  // query -> expected value
  };
  // The first case adds a second session and an answer with no session, to show that only s1's
  // children go. Answer a3, with a NULL session_id, survives, which leaves two answers.
  const std::vector<Case> cases = {
      {"session takes its segments and answers",
       std::string(kSession) +
           "INSERT INTO interview_sessions (id, mode, started_at_ms, status) VALUES ('s2', 'practice', 1, 'ended');"
           "INSERT INTO transcript_segments (id, session_id, source, start_ms, end_ms, text, created_at_ms)"
           "  VALUES ('t1', 's1', 'systemAudio', 0, 900, 'tell me about yourself', 1),"
           "         ('t2', 's2', 'microphone', 0, 900, 'keep me', 1);"
           "INSERT INTO live_answers (id, session_id, question, answer_json, created_at_ms) VALUES"
           "  ('a1', 's1', 'q', '{}', 1), ('a2', 's2', 'q', '{}', 1), ('a3', NULL, 'q', '{}', 1);",
       "DELETE FROM interview_sessions WHERE id = 's1'",
       {{"SELECT count(*) FROM transcript_segments WHERE session_id = 's1'", 0},
        {"SELECT count(*) FROM transcript_segments", 1},
        {"SELECT count(*) FROM live_answers WHERE session_id = 's1'", 0},
        {"SELECT count(*) FROM live_answers", 2},
        {"SELECT count(*) FROM transcript_fts WHERE transcript_fts MATCH 'yourself'", 0},
        {"SELECT count(*) FROM transcript_fts WHERE transcript_fts MATCH 'keep'", 1}}},
      {"practice set takes its items",
       "INSERT INTO practice_sessions (id, title, focus, difficulty, created_at_ms) VALUES ('p1', 'T', 'f', 'easy', 1);"
       "INSERT INTO practice_items (id, session_id, position, question, category, updated_at_ms)"
       "  VALUES ('i1', 'p1', 0, 'q', 'c', 1), ('i2', 'p1', 1, 'q', 'c', 1);",
       "DELETE FROM practice_sessions WHERE id = 'p1'",
       {{"SELECT count(*) FROM practice_items", 0}}},
      {"document takes its chunks and their index entries",
       "INSERT INTO knowledge_docs (id, title, source, text, created_at_ms) VALUES ('d1', 'Notes', 'note', 'x', 1);"
       "INSERT INTO knowledge_chunks (id, doc_id, position, text) VALUES ('c1', 'd1', 0, 'kubernetes clusters');",
       "DELETE FROM knowledge_docs WHERE id = 'd1'",
       {{"SELECT count(*) FROM knowledge_chunks", 0},
        {"SELECT count(*) FROM knowledge_chunks_fts WHERE knowledge_chunks_fts MATCH 'kubernetes'", 0}}},
      {"job deletion clears practice_sessions.job_id",
       "INSERT INTO jobs (id, title, updated_at_ms) VALUES ('j1', 'Engineer', 1);"
       "INSERT INTO practice_sessions (id, job_id, title, focus, difficulty, created_at_ms)"
       "  VALUES ('p1', 'j1', 'T', 'f', 'easy', 1);",
       "DELETE FROM jobs WHERE id = 'j1'",
       {{"SELECT count(*) FROM practice_sessions WHERE id = 'p1' AND job_id IS NULL", 1}}},
      {"resume deletion clears candidate_profile.resume_id",
       "INSERT INTO resumes (id, file_name, text, imported_at_ms) VALUES ('r1', 'cv.pdf', 'text', 1);"
       "INSERT INTO candidate_profile (id, resume_id, json, updated_at_ms) VALUES (1, 'r1', '{}', 1);",
       "DELETE FROM resumes WHERE id = 'r1'",
       {{"SELECT count(*) FROM candidate_profile WHERE id = 1 AND resume_id IS NULL", 1}}},
  };

  // All cases share one database in turn. Their ids do not clash, except 'p1', which the practice
  // case deletes before the job case inserts it again.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    exec(c.setup);
    exec(c.remove);
    for (auto& [query, expected] : c.after) EXPECT_EQ(count(query), expected) << query;
  }
  // Once every delete has run, both indexes touched by cascades still agree with their content
  // tables.
  expect_index_in_step("transcript_fts");
  expect_index_in_step("knowledge_chunks_fts");
}

// Inserts, text edits and deletes show up in the full-text index of each indexed table.
TEST_F(Schema, FullTextIndexesFollowTheirTables) {
  struct Case {
    const char* fts;
    std::string setup;
    std::string insert;  // ?-free SQL adding one row with the text 'alpha bravo'
    std::string update;  // changes that row's text to 'charlie', empty where rows are never edited
    std::string remove;
  };
  // Knowledge chunks have no update statement, so the edit checks are skipped for that index.
  const std::vector<Case> cases = {
      {"transcript_fts", std::string(kSession),
       "INSERT INTO transcript_segments (id, session_id, source, start_ms, end_ms, text, created_at_ms)"
       "  VALUES ('t1', 's1', 'systemAudio', 0, 1, 'alpha bravo', 1)",
       "UPDATE transcript_segments SET text = 'charlie', corrected = 1 WHERE id = 't1'",
       "DELETE FROM transcript_segments WHERE id = 't1'"},
      {"candidate_facts_fts", "",
       "INSERT INTO candidate_facts (id, kind, text, created_at_ms) VALUES ('f1', 'skill', 'alpha bravo', 1)",
       "UPDATE candidate_facts SET text = 'charlie' WHERE id = 'f1'", "DELETE FROM candidate_facts WHERE id = 'f1'"},
      {"knowledge_chunks_fts",
       "INSERT INTO knowledge_docs (id, title, source, text, created_at_ms) VALUES ('d1', 'T', 'file', 'x', 1);",
       "INSERT INTO knowledge_chunks (id, doc_id, position, text) VALUES ('c1', 'd1', 0, 'alpha bravo')", "",
       "DELETE FROM knowledge_chunks WHERE id = 'c1'"},
  };

  for (auto& c : cases) {
    SCOPED_TRACE(c.fts);
    // The setup inserts the parent rows that the foreign keys of the inserted row need.
    if (!c.setup.empty()) exec(c.setup);
    exec(c.insert);
    EXPECT_EQ(matches(c.fts, "bravo"), 1);
    if (!c.update.empty()) {
      exec(c.update);
      // 'bravo' must be gone after the edit, which shows the edit drops the old index entry as
      // well as adding the new text.
      EXPECT_EQ(matches(c.fts, "bravo"), 0);
      EXPECT_EQ(matches(c.fts, "charlie"), 1);
    }
    // The index is checked against its table both after the edits and after the delete.
    expect_index_in_step(c.fts);
    exec(c.remove);
    EXPECT_EQ(matches(c.fts, "bravo"), 0);
    EXPECT_EQ(matches(c.fts, "charlie"), 0);
    // Neither the original word nor the edited one may still match once the row is deleted.
    expect_index_in_step(c.fts);
  }
}

// Facts and knowledge use Porter stemming, transcripts the plain default tokenizer.
TEST_F(Schema, StemmingAppliesToFactsAndKnowledgeOnly) {
  // One row goes into each of the three indexed tables, all built around forms of the word
  // "migrate".
  exec(std::string(kSession) +
       "INSERT INTO transcript_segments (id, session_id, source, start_ms, end_ms, text, created_at_ms)"
       "  VALUES ('t1', 's1', 'systemAudio', 0, 1, 'We migrated the service', 1);"
       "INSERT INTO candidate_facts (id, kind, text, created_at_ms)"
       "  VALUES ('f1', 'experience', 'Migrated a monolith to Kubernetes', 1);"
       "INSERT INTO knowledge_docs (id, title, source, text, created_at_ms) VALUES ('d1', 'T', 'note', 'x', 1);"
       "INSERT INTO knowledge_chunks (id, doc_id, position, text) VALUES ('c1', 'd1', 0, 'Database migrations run at "
       "start');");

  struct Case {
    const char* fts;
    const char* query;
    std::int64_t expected;
  };
  // The Porter stemmer reduces "migration" and "Migrated" to the same stem and "running" to "run".
  // The transcript index has no stemming, so there only the exact word "migrated" matches.
  for (auto [fts, query, expected] : std::vector<Case>{
           {"candidate_facts_fts", "migration", 1},
           {"candidate_facts_fts", "kubernetes", 1},
           {"knowledge_chunks_fts", "migrated", 1},
           {"knowledge_chunks_fts", "running", 1},
           {"transcript_fts", "migrated", 1},
           {"transcript_fts", "migration", 0},
       }) {
    EXPECT_EQ(matches(fts, query), expected) << fts << " MATCH " << query;
  }
}

TEST_F(Schema, ConstraintsRejectRowsOutsideTheAllowedValues) {
  // Session 's1' and document 'd1' exist, so the foreign-key cases fail only on the missing parent
  // and the repeated 's1' fails on UNIQUE.
  exec(std::string(kSession) +
       "INSERT INTO knowledge_docs (id, title, source, text, created_at_ms) VALUES ('d1', 'T', 'note', 'x', 1);");
  struct Case {
    const char* sql;
    const char* error;
  };
  // Each expected message is SQLite's constraint text prefixed with "Database error: ". For a
  // CHECK, that text repeats the constraint's own expression.
  for (auto [sql, error] : std::vector<Case>{
           {"INSERT INTO candidate_profile (id, json, updated_at_ms) VALUES (2, '{}', 1)",
            "Database error: CHECK constraint failed: id = 1"},
           {"INSERT INTO interview_sessions (id, mode, started_at_ms, status) VALUES ('s9', 'mock', 1, 'active')",
            "Database error: CHECK constraint failed: mode IN ('live', 'practice')"},
           {"INSERT INTO transcript_segments (id, session_id, source, start_ms, end_ms, text, created_at_ms)"
            "  VALUES ('t1', 's1', 'speaker', 0, 1, 'x', 1)",
            "Database error: CHECK constraint failed: source IN ('microphone', 'systemAudio')"},
           {"INSERT INTO candidate_facts (id, kind, text, created_at_ms) VALUES ('f1', 'hobby', 'x', 1)",
            "Database error: CHECK constraint failed: kind IN ('skill', 'experience', 'project', 'education', "
            "'other')"},
           {"INSERT INTO knowledge_docs (id, title, source, text, created_at_ms) VALUES ('d2', 'T', 'web', 'x', 1)",
            "Database error: CHECK constraint failed: source IN ('note', 'file')"},
           {"INSERT INTO transcript_segments (id, session_id, source, start_ms, end_ms, text, created_at_ms)"
            "  VALUES ('t1', 'no-such-session', 'microphone', 0, 1, 'x', 1)",
            "Database error: FOREIGN KEY constraint failed"},
           {"INSERT INTO knowledge_chunks (id, doc_id, position, text) VALUES ('c1', 'no-such-doc', 0, 'x')",
            "Database error: FOREIGN KEY constraint failed"},
           {"INSERT INTO interview_sessions (id, mode, started_at_ms, status) VALUES ('s1', 'live', 1, 'active')",
            "Database error: UNIQUE constraint failed: interview_sessions.id"},
       }) {
    auto result = try_exec(sql);
    // Every statement must be rejected; a single accepted row would also break the later inserts
    // that reuse its id.
    ASSERT_FALSE(result) << sql;
    EXPECT_EQ(result.error().message(), error) << sql;
  }

  // The one profile row that is allowed, and the defaults the readers rely on.
  exec(
      "INSERT INTO candidate_profile (json, updated_at_ms) VALUES ('{}', 1);"
      "INSERT INTO transcript_segments (id, session_id, source, start_ms, end_ms, text, created_at_ms)"
      "  VALUES ('t1', 's1', 'microphone', 0, 1, 'x', 1);"
      "INSERT INTO jobs (id, title, updated_at_ms) VALUES ('j1', 'Engineer', 1);");
  // The profile inserted without an id ends up with id 1, the only value its CHECK admits.
  EXPECT_EQ(count("SELECT id FROM candidate_profile"), 1);
  // A segment inserted without status or corrected gets 'final' and 0.
  EXPECT_EQ(count("SELECT count(*) FROM transcript_segments WHERE status = 'final' AND corrected = 0"), 1);
  // The session inserted without active_ms reads back 0.
  EXPECT_EQ(count("SELECT active_ms FROM interview_sessions WHERE id = 's1'"), 0);
  // company and description default to empty text, not NULL, so comparing them with '' matches.
  EXPECT_EQ(count("SELECT count(*) FROM jobs WHERE company = '' AND description = ''"), 1);
}
