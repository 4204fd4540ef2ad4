/*
 * Tests the storage Connection wrapper as reached through Database::with_db. It covers prepared
 * statements that bind and read back integers, reals, text and NULL, and failures that come back
 * as Database-kind errors carrying SQLite's own text. It also covers transaction, which commits
 * when its body succeeds and rolls back whether the body returns an error or throws. The last test
 * shows that with_db holds other threads off the connection for as long as an operation runs. Each
 * test gets a new database file in a temporary folder with an empty `probe` table.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <latch>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/logging.h"
#include "db_helpers.h"
#include "storage/database.h"
#include "support/temp_dir.h"

using namespace orvane;
using storage::Connection;

namespace {

class DatabaseConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = test::open_ok(dir_ / "orvane.db");
    ASSERT_TRUE(db_);
    // All three columns are nullable, so a row made only of NULLs can be inserted.
    test::exec_ok(*db_, "CREATE TABLE probe (n INTEGER, r REAL, t TEXT)");
  }

  test::TempDir dir_;
  std::shared_ptr<storage::Database> db_;
};

}  // namespace

TEST_F(DatabaseConnection, StatementRoundTripsValuesIncludingNullsAndTextWithZeros) {
  // The length is given explicitly so the embedded zero byte and the bytes after it belong to the
  // string. The expected row then shows that text is bound and read back at its full 10 bytes, not
  // cut off at the zero.
  const std::string tricky("caf\xC3\xA9\0tail", 10);
  auto read = db_->with_db([&](Connection& c) -> Result<std::vector<std::string>> {
    auto insert = c.prepare("INSERT INTO probe (n, r, t) VALUES (?1, ?2, ?3)");
    if (!insert) return std::unexpected(insert.error());
    // 1 << 40 is 1099511627776, which does not fit in 32 bits, so the expected text checks the
    // 64-bit path. Each bind returns the statement, which lets the binds chain into run.
    if (auto done = insert->bind(1, std::int64_t{1} << 40).bind(2, 0.25).bind(3, tricky).run(); !done)
      return std::unexpected(done.error());
    // All three parameters are bound again below, so the second row does not depend on whether
    // reset keeps the old bindings.
    insert->reset();
    // An empty optional and nullptr both store NULL, while "" stores empty text, as the expected
    // "null|null|" and the count query below show.
    if (auto done = insert->bind(1, std::optional<int>{}).bind(2, nullptr).bind(3, "").run(); !done)
      return std::unexpected(done.error());

    auto select = c.prepare("SELECT n, r, t FROM probe ORDER BY rowid");
    if (!select) return std::unexpected(select.error());
    std::vector<std::string> out;
    while (true) {
      // step gives an error, or otherwise a flag that is true while a row is ready and false once
      // the rows run out.
      auto row = select->step();
      if (!row) return std::unexpected(row.error());
      if (!*row) break;
      // The optional_ readers come back empty for a NULL column, and those columns are printed as
      // "null".
      out.push_back(fmt::format("{}|{}|{}",
                                select->optional_int64(0) ? std::to_string(*select->optional_int64(0)) : "null",
                                select->optional_real(1) ? fmt::format("{}", *select->optional_real(1)) : "null",
                                select->optional_text(2).value_or("null")));
    }
    return out;
  });
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(*read, (std::vector<std::string>{"1099511627776|0.25|" + tricky, "null|null|"}));
  // An empty string is stored as text, not NULL.
  EXPECT_EQ(test::query_int(*db_, "SELECT count(*) FROM probe WHERE t = ''"), 1);
}

// Each message is SQLite's error text prefixed with "Database error: ".
TEST_F(DatabaseConnection, FailuresAreDatabaseErrorsWithSqliteText) {
  struct Case {
    const char* name;
    std::function<Status(Connection&)> run;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"bad SQL",
       [](Connection& c) -> Status {
         auto s = c.prepare("SELEC 1");
         return s ? Status{} : std::unexpected(s.error());
       },
       "Database error: near \"SELEC\": syntax error"},
      {"bind past the last parameter is reported by step",
       [](Connection& c) -> Status {
         auto s = c.prepare("INSERT INTO probe (n) VALUES (?1)");
         if (!s) return std::unexpected(s.error());
         // Binding parameter 2 on a one-parameter statement does not stop the chain, because bind
         // returns the statement. The error only appears in the Status from run.
         return s->bind(1, 1).bind(2, 2).run();
       },
       "Database error: column index out of range"},
      {"missing table in a batch",
       [](Connection& c) { return c.exec("INSERT INTO probe (n) VALUES (1); DELETE FROM nowhere;"); },
       "Database error: no such table: nowhere"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // with_db passes the operation's failing Status through unchanged.
    auto result = db_->with_db(c.run);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), Error::Kind::Database);
    EXPECT_EQ(result.error().message(), c.message);
  }
}

TEST_F(DatabaseConnection, TransactionCommitsOnSuccessAndRollsBackOnFailure) {
  auto ok = db_->with_db([](Connection& c) {
    return c.transaction(
        [](Connection& t) { return t.exec("INSERT INTO probe (n) VALUES (1); INSERT INTO probe (n) VALUES (2);"); });
  });
  // Both inserts of the first transaction are committed together.
  ASSERT_TRUE(ok) << ok.error().message();

  auto failed = db_->with_db([](Connection& c) {
    return c.transaction([](Connection& t) -> Status {
      if (auto s = t.exec("INSERT INTO probe (n) VALUES (3)"); !s) return s;
      return t.exec("INSERT INTO nowhere VALUES (4)");
    });
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "Database error: no such table: nowhere");
  // Only 1 and 2 from the first transaction remain. Row 3, inserted before the failing statement,
  // was rolled back with it.
  EXPECT_EQ(test::query_int(*db_, "SELECT group_concat(n) = '1,2' FROM probe"), 1);

  // The connection is back in autocommit mode, so the next plain write sticks.
  test::exec_ok(*db_, "INSERT INTO probe (n) VALUES (5)");
  // The count of three is rows 1, 2 and 5.
  EXPECT_EQ(test::query_int(*db_, "SELECT count(*) FROM probe"), 3);
}

// However the body of a transaction gives up, nothing of it stays and the connection is back in
// autocommit mode: the next write is committed, as a second connection to the file can see.
TEST_F(DatabaseConnection, TransactionBodyThatFailsOrThrowsLeavesNothingOpen) {
  struct Case {
    const char* name;
    std::function<Status(Connection&)> after_insert;
    const char* message;
    bool logged;  // an exception is logged where it is stopped
  };
  const std::vector<Case> cases = {
      {"returns an error", [](Connection&) -> Status { return std::unexpected(Error::database("gave up")); },
       "Database error: gave up", false},
      {"throws a standard exception", [](Connection&) -> Status { throw std::runtime_error("bad record"); },
       "Database error: bad record", true},
      {"throws something else", [](Connection&) -> Status { throw 42; }, "Database error: unknown failure", true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is emptied so each case starts from zero rows.
    test::exec_ok(*db_, "DELETE FROM probe");
    log::Capture logs;
    Status result;
    // transaction catches whatever the body throws and returns a Database error instead. A
    // std::exception keeps its what() text, and anything else becomes "unknown failure".
    EXPECT_NO_THROW(result = db_->with_db([&](Connection& conn) {
      return conn.transaction([&](Connection& t) -> Status {
        if (auto s = t.exec("INSERT INTO probe (n) VALUES (1)"); !s) return s;
        return c.after_insert(t);
      });
    }));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), c.message);
    // Only a thrown failure writes one storage log line; a returned error writes none.
    EXPECT_EQ(logs.messages(log::kStorage).size(), c.logged ? 1u : 0u);
    EXPECT_EQ(test::query_int(*db_, "SELECT count(*) FROM probe"), 0);
    // sqlite3_get_autocommit returns nonzero only when no transaction is open on the connection.
    EXPECT_EQ(db_->with_db([](Connection& conn) { return sqlite3_get_autocommit(conn.raw()); }), 1);

    test::exec_ok(*db_, "INSERT INTO probe (n) VALUES (2)");
    auto other = test::open_ok(dir_ / "orvane.db");
    ASSERT_TRUE(other);
    // A separate connection sees only committed data, so finding row 2 proves the write after the
    // failure was committed rather than held in a leftover transaction.
    EXPECT_EQ(test::query_int(*other, "SELECT group_concat(n) FROM probe"), 2);
  }
}

// An operation under with_db owns the connection to its end: a write from another thread can't
// slip into its open transaction and be rolled back with it.
TEST_F(DatabaseConnection, WithDbKeepsOtherThreadsOutOfAnOpenTransaction) {
  // The latch holds the other thread back until row 1 is inserted inside the transaction.
  std::latch inside(1);
  std::thread other;
  auto failed = db_->with_db([&](Connection& c) {
    return c.transaction([&](Connection& t) -> Status {
      if (auto s = t.exec("INSERT INTO probe (n) VALUES (1)"); !s) return s;
      // The thread captures by reference and is joined only after with_db returns, so `inside` and
      // `db_` stay alive for as long as it runs.
      other = std::thread([&] {
        inside.wait();
        auto s = db_->with_db([](Connection& o) { return o.exec("INSERT INTO probe (n) VALUES (2)"); });
        EXPECT_TRUE(s) << s.error().message();
      });
      inside.count_down();
      // Give the other thread every chance to run its insert now if nothing stops it.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return std::unexpected(Error::database("abandoned"));
    });
  });
  other.join();
  ASSERT_FALSE(failed);
  // Only row 2 remains. The other thread's insert waited until the abandoned transaction had
  // rolled back row 1, and was then committed on its own.
  EXPECT_EQ(test::query_int(*db_, "SELECT group_concat(n) = '2' FROM probe"), 1);
}
