#pragma once
// Small helpers shared by the storage tests: raw SQLite access to stage files, and one-value reads.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "core/files.h"
#include "storage/database.h"

namespace orvane::test {

// Runs SQL on a file with a plain connection of its own (not through the module under test).
inline void exec_raw(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(files::path_for_c(path).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
            SQLITE_OK);
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  std::string text = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

// The first column of the first row of a query, read by `read`.
template <class T>
T query_first(storage::Database& db, std::string_view sql, T (storage::Statement::*read)(int) const) {
  return db.with_db([&](storage::Connection& c) -> T {
    auto stmt = c.prepare(sql);
    if (!stmt) {
      ADD_FAILURE() << stmt.error().message() << " in " << sql;
      return T{};
    }
    auto row = stmt->step();
    if (!row || !*row) {
      ADD_FAILURE() << "no row from " << sql;
      return T{};
    }
    return ((*stmt).*read)(0);
  });
}

inline std::int64_t query_int(storage::Database& db, std::string_view sql) {
  return query_first(db, sql, &storage::Statement::int64);
}

inline std::string query_text(storage::Database& db, std::string_view sql) {
  return query_first(db, sql, &storage::Statement::text);
}

inline void exec_ok(storage::Database& db, std::string_view sql) {
  auto done = db.with_db([&](storage::Connection& c) { return c.exec(sql); });
  ASSERT_TRUE(done) << done.error().message() << " in " << sql;
}

// Names of every table, index, trigger and view in the file.
inline std::set<std::string> schema_names(storage::Database& db) {
  return db.with_db([](storage::Connection& c) {
    std::set<std::string> names;
    auto stmt = c.prepare("SELECT name FROM sqlite_master");
    if (!stmt) return names;
    while (auto row = stmt->step()) {
      if (!*row) break;
      names.insert(stmt->text(0));
    }
    return names;
  });
}

inline std::set<std::string> folder_listing(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

inline std::shared_ptr<storage::Database> open_ok(const std::filesystem::path& path) {
  auto db = storage::open_database(path);
  EXPECT_TRUE(db) << db.error().message();
  return db ? *db : nullptr;
}

}  // namespace orvane::test
