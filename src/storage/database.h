#pragma once
// The single shared connection to "orvane.db".
//
// Threads and locks: one Database lives for the whole process (shared_ptr in AppState) and is used
// from the main thread and every worker. It has one mutex; with_db holds it for exactly one
// operation (a statement or a transaction). Lock order is session -> question tracker -> pipeline
// -> database: the database lock is the innermost, so code under it takes no other lock, and it is
// never held across a network request, a wait or a call back into another subsystem.
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <utility>

#include "core/error.h"
#include "storage/migrations.h"
#include "storage/statement.h"

namespace orvane::storage {

class Database {
 public:
  struct Close {
    void operator()(sqlite3* db) const;
  };
  using Handle = std::unique_ptr<sqlite3, Close>;

  explicit Database(Handle db) : db_(std::move(db)) {}
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs fn(Connection&) under the database lock and returns what it returns.
  template <class F>
  decltype(auto) with_db(F&& fn) {
    std::lock_guard lock(mutex_);
    Connection connection(db_.get());
    return std::forward<F>(fn)(connection);
  }

 private:
  std::mutex mutex_;
  Handle db_;
};

// Opens (creating if missing) and verifies the database file, then brings its schema up to date.
// Errors are the start-up sentences: "Database error: ...", "Local database is damaged: ...",
// "This database was created by a newer version of Orvane. Update the app to open it." and
// "Database migration {n} failed: ...". A damaged or newer file keeps its content exactly as it
// was. The file is owner-only (0600) from before SQLite opens it, and so are its -wal and -shm.
Result<std::shared_ptr<Database>> open_database(const std::filesystem::path& path);

// The same with another migration list (ascending versions); tests use it to stage old files and
// failing migrations.
Result<std::shared_ptr<Database>> open_database(const std::filesystem::path& path,
                                                std::span<const Migration> migrations);

}  // namespace orvane::storage
