#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/logging.h"
#include "db_helpers.h"
#include "storage/database.h"
#include "support/temp_dir.h"

using namespace orvane;
using storage::Migration;
using storage::open_database;

namespace {

// The same message is expected for a version above 4 and for a negative version.
const char* const kNewer = "This database was created by a newer version of Orvane. Update the app to open it.";

// What each schema version adds, by name.
const std::vector<std::vector<std::string>> kObjectsByVersion = {
    {"interview_sessions", "transcript_segments", "idx_segments_session", "transcript_fts", "transcript_ai",
     "transcript_ad", "transcript_au"},
    {"resumes", "candidate_profile", "candidate_facts", "candidate_facts_fts", "facts_ai", "facts_ad", "facts_au",
     "jobs", "practice_sessions", "practice_items", "idx_practice_items_session"},
    {"knowledge_docs", "knowledge_chunks", "idx_knowledge_chunks_doc", "knowledge_chunks_fts", "knowledge_ai",
     "knowledge_ad", "live_answers", "idx_live_answers_session"},
    {"career_store"},
};

// These are the storage log lines expected when versions `from` through `to` are applied, both
// ends included; for example (3, 4) gives two lines, for version 3 and version 4.
std::vector<std::string> migration_lines(int from, int to) {
  std::vector<std::string> lines;
  for (int v = from; v <= to; ++v) lines.push_back("Database migrated to version " + std::to_string(v));
  return lines;
}

// Each object must be present exactly when its version is at most `up_to`, so objects that are
// missing and objects that arrived too early both fail.
void expect_objects_of_versions(storage::Database& db, int up_to) {
  auto names = test::schema_names(db);
  for (int v = 1; v <= 4; ++v)
    for (auto& name : kObjectsByVersion[v - 1])
      EXPECT_EQ(names.contains(name), v <= up_to) << name << " (version " << v << ")";
}

}  // namespace

TEST(OpenDatabase, FreshFileGetsEveryMigrationInOrderAndTheConnectionSettings) {
  test::TempDir dir;
  log::Capture logs;
  auto db = test::open_ok(dir / "orvane.db");
  ASSERT_TRUE(db);

  // The storage channel holds exactly one line per migration, for versions 1 through 4, and
  // nothing else.
  EXPECT_EQ(logs.messages(log::kStorage), migration_lines(1, 4));
  EXPECT_TRUE(logs.contains(log::Level::Info, log::kStorage, "Database migrated to version 4"));
  EXPECT_EQ(test::query_int(*db, "PRAGMA user_version"), 4);
  expect_objects_of_versions(*db, 4);

  EXPECT_EQ(test::query_text(*db, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(test::query_int(*db, "PRAGMA foreign_keys"), 1);
  EXPECT_EQ(test::query_int(*db, "PRAGMA synchronous"), 1);  // NORMAL
  // The busy timeout is in milliseconds, so this is five seconds.
  EXPECT_EQ(test::query_int(*db, "PRAGMA busy_timeout"), 5000);
}

TEST(OpenDatabase, SecondOpenMigratesNothingAndLogsNothing) {
  test::TempDir dir;
  ASSERT_TRUE(test::open_ok(dir / "orvane.db"));

  log::Capture logs;
  auto again = test::open_ok(dir / "orvane.db");
  ASSERT_TRUE(again);
  // A file already at version 4 has nothing to migrate, so nothing is logged.
  EXPECT_TRUE(logs.messages(log::kStorage).empty());
  EXPECT_EQ(test::query_int(*again, "PRAGMA user_version"), 4);
}

TEST(OpenDatabase, VersionTwoFileGainsExactlyThreeAndFourAndKeepsItsRows) {
  test::TempDir dir;
  auto path = dir / "orvane.db";
  {
    log::Capture logs;
    // first(2) passes only the first two migrations, leaving a version 2 file. The handle is
    // released when the block ends, before the default list reopens the file.
    auto old = open_database(path, storage::schema_migrations().first(2));
    ASSERT_TRUE(old) << old.error().message();
    EXPECT_EQ(logs.messages(log::kStorage), migration_lines(1, 2));
    expect_objects_of_versions(**old, 2);
    test::exec_ok(**old,
                  "INSERT INTO candidate_facts (id, kind, text, created_at_ms) VALUES ('f1', 'skill', 'Rust', 1)");
  }

  log::Capture logs;
  auto db = test::open_ok(path);
  ASSERT_TRUE(db);
  EXPECT_EQ(logs.messages(log::kStorage), migration_lines(3, 4));
  EXPECT_EQ(test::query_int(*db, "PRAGMA user_version"), 4);
  expect_objects_of_versions(*db, 4);
  // The fact inserted at version 2 is still found through its full-text index after the upgrade,
  // and 'rust' matches 'Rust' regardless of case.
  EXPECT_EQ(test::query_int(*db, "SELECT count(*) FROM candidate_facts_fts WHERE candidate_facts_fts MATCH 'rust'"), 1);
}

// Files this build must refuse; each must come out of the attempt byte for byte as it went in,
// with no journal or WAL companion left beside it.
TEST(OpenDatabase, RefusedFilesAreLeftUntouched) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::string expected;  // exact message, or prefix when ending in "..."
  };
  const std::string corrupt_prefix = "Local database is damaged: ...";
  const std::vector<Case> cases = {
      {"newer version, rollback journal",
       [](auto& p) {
         // user_version 5 is one past the newest migration this build applies.
         test::exec_raw(p, "CREATE TABLE future (x); INSERT INTO future VALUES (1); PRAGMA user_version = 5;");
       },
       kNewer},
      {"newer version, write-ahead log",
       [](auto& p) {
         // This is the same newer file in WAL mode, so the refusal must also leave no -wal or -shm
         // file behind.
         test::exec_raw(p,
                        "PRAGMA journal_mode = WAL; CREATE TABLE future (x); INSERT INTO future VALUES (1);"
                        "PRAGMA user_version = 5;");
       },
       kNewer},
      {"negative version", [](auto& p) { test::exec_raw(p, "CREATE TABLE t (x); PRAGMA user_version = -1;"); }, kNewer},
      {"not a database at all",
       [](auto& p) {
         // The file is 8192 bytes of repeated text, so its header is not an SQLite header.
         std::string junk;
         while (junk.size() < 8192) junk += "this is not a database file; ";
         test::write_file(p, junk);
       },
       "Database error: file is not a database"},
      {"corrupted index page",
       [](auto& p) {
         test::exec_raw(p,
                        "CREATE TABLE t (x TEXT); CREATE INDEX ti ON t (x);"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
                        "INSERT INTO t SELECT 'row number ' || i FROM n;");
         // The index root lives on page 3 of a file built this way; an invalid b-tree page type
         // there is what a torn write or a bad sector looks like to quick_check.
         auto bytes = test::read_file(p);
         // The file must be longer than three 4096-byte pages for page 3 to exist. Page 3 starts
         // at byte offset 2 * 4096.
         ASSERT_GT(bytes.size(), 3u * 4096);
         bytes[2 * 4096] = 0x07;
         test::write_file(p, bytes);
       },
       "Local database is damaged: ..."},
  };

  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    auto path = dir / "orvane.db";
    c.make(path);
    // The bytes and the folder listing taken here are what the refused open must leave exactly as
    // they were.
    auto before = test::read_file(path);
    auto files_before = test::folder_listing(dir.path());

    log::Capture logs;
    auto db = open_database(path);
    ASSERT_FALSE(db);
    auto message = db.error().message();
    // For a "..." expectation only the prefix is fixed. The message must go on past it, and must
    // not be the prefix followed by quick_check's healthy "ok".
    if (c.expected.ends_with("...")) {
      auto prefix = c.expected.substr(0, c.expected.size() - 3);
      EXPECT_TRUE(message.starts_with(prefix)) << message;
      EXPECT_GT(message.size(), prefix.size()) << message;
      EXPECT_NE(message, prefix + "ok");
    } else {
      EXPECT_EQ(message, c.expected);
    }
    // A refused file must be turned away before any migration runs or logs.
    EXPECT_TRUE(logs.messages(log::kStorage).empty());
    EXPECT_TRUE(test::read_file(path) == before) << "file was modified";
    EXPECT_EQ(test::folder_listing(dir.path()), files_before);
  }
}

TEST(OpenDatabase, FileThatCannotBeOpenedIsADatabaseError) {
  test::TempDir dir;
  // The parent folder does not exist, so SQLite can neither open nor create the file.
  auto db = open_database(dir / "missing-folder" / "orvane.db");
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().kind(), Error::Kind::Database);
  EXPECT_EQ(db.error().message(), "Database error: unable to open database file");
}

// A migration that fails part-way is rolled back whole; the ones before it stay committed and a
// later start with a good list carries on from there.
TEST(OpenDatabase, FailedMigrationIsRolledBackAndLeavesThePreviousVersion) {
  struct Case {
    const char* name;
    std::string_view sql;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"syntax error in the second statement", "CREATE TABLE probe_a (x); CREATE TABLE probe_b (;",
       "Database migration 2 failed: near \";\": syntax error"},
      {"constraint failure while running",
       "CREATE TABLE probe_a (x UNIQUE); INSERT INTO probe_a VALUES (1); INSERT INTO probe_a VALUES (1);",
       "Database migration 2 failed: UNIQUE constraint failed: probe_a.x"},
  };

  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    auto path = dir / "orvane.db";
    // The list keeps the real migrations 1 and 3 and puts the case's SQL in as migration 2.
    const std::array<Migration, 3> failing{
        {storage::schema_migrations()[0], {2, c.sql}, storage::schema_migrations()[2]}};

    {
      log::Capture logs;
      auto db = open_database(path, failing);
      ASSERT_FALSE(db);
      EXPECT_EQ(db.error().message(), c.expected);
      // Only migration 1 is logged. The failed migration 2 logs nothing, and migration 3 is never
      // reached.
      EXPECT_EQ(logs.messages(log::kStorage), migration_lines(1, 1));
    }

    // Read what the failed start left, through a list that stops at version 1.
    {
      log::Capture logs;
      // A list that stops at version 1 opens the file without migrating it, which lets the test
      // inspect what the failed start left behind.
      auto db = open_database(path, storage::schema_migrations().first(1));
      ASSERT_TRUE(db) << db.error().message();
      EXPECT_TRUE(logs.messages(log::kStorage).empty());
      EXPECT_EQ(test::query_int(**db, "PRAGMA user_version"), 1);
      auto names = test::schema_names(**db);
      EXPECT_FALSE(names.contains("probe_a"));
      EXPECT_FALSE(names.contains("probe_b"));
      expect_objects_of_versions(**db, 1);
    }

    log::Capture logs;
    auto db = test::open_ok(path);
    ASSERT_TRUE(db);
    // With the full list, migrations 2 to 4 run, so the rolled-back migration 2 is applied again
    // from the start.
    EXPECT_EQ(logs.messages(log::kStorage), migration_lines(2, 4));
  }
}

// SQLite creates the -wal and -shm files with the database file's mode, so all three end up
// owner-only even under a umask that leaves new files readable by everyone.
TEST(OpenDatabase, TheFileAndItsCompanionsAreOwnerOnly) {
  // This keeps only the permission bits, ignoring the other status flags.
  auto mode_of = [](const std::filesystem::path& p) {
    return static_cast<unsigned>(std::filesystem::status(p).permissions() & std::filesystem::perms::all);
  };
  // A umask of 022 would normally give new files mode 0644, so finding 0600 shows that the open
  // set the mode itself. The previous umask is restored at the end.
  mode_t previous = ::umask(022);
  test::TempDir dir;
  auto fresh = test::open_ok(dir / "orvane.db");
  ASSERT_TRUE(fresh);
  // A write in WAL mode creates the -wal and -shm files, so their modes can be checked too.
  test::exec_ok(*fresh, "INSERT INTO career_store (key, json, updated_at_ms) VALUES ('k', '{}', 1)");
  for (auto name : {"orvane.db", "orvane.db-wal", "orvane.db-shm"}) EXPECT_EQ(mode_of(dir / name), 0600u) << name;

  // A readable file from an earlier version is taken back before SQLite opens it.
  test::exec_raw(dir / "old.db", "CREATE TABLE kept(x); PRAGMA user_version = 4;");
  std::filesystem::permissions(dir / "old.db", std::filesystem::perms(0644));
  auto old = test::open_ok(dir / "old.db");
  ASSERT_TRUE(old);
  test::exec_ok(*old, "INSERT INTO kept VALUES (1)");
  for (auto name : {"old.db", "old.db-wal", "old.db-shm"}) EXPECT_EQ(mode_of(dir / name), 0600u) << name;
  ::umask(previous);
}
