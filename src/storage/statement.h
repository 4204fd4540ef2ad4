#pragma once
// Thin RAII wrappers over one SQLite connection and its prepared statements.
//
// Threads: a Connection is a borrowed view handed out by Database::with_db and is only used inside
// that call, under the database lock. Statements made from it are finalized before the call
// returns; never keep one past with_db.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orvane::storage {

// One prepared statement. Parameters are numbered (?1, ?2 ...) from 1; columns from 0.
// A failed bind is remembered and reported by the next step() or run(), so binds can be chained.
class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Statement(Statement&& other) noexcept
      : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), bind_error_(std::move(other.bind_error_)) {}
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  template <std::integral T>
  Statement& bind(int index, T value) {
    return bind_int64(index, static_cast<std::int64_t>(value));
  }
  template <std::floating_point T>
  Statement& bind(int index, T value) {
    return bind_double(index, static_cast<double>(value));
  }
  // The text is copied, so temporaries are fine. Embedded NULs are kept.
  Statement& bind(int index, std::string_view value);
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, std::nullptr_t);
  template <class T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, nullptr);
  }

  // true: a row is ready to read; false: the statement has finished.
  Result<bool> step();
  // Steps to the end, for statements whose rows (if any) don't matter.
  Status run();
  // Makes the statement ready to run again; bindings stay until rebound.
  void reset();

  bool is_null(int column) const;
  std::int64_t int64(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  std::optional<std::int64_t> optional_int64(int column) const;
  std::optional<double> optional_real(int column) const;
  std::optional<std::string> optional_text(int column) const;

 private:
  Statement& bind_int64(int index, std::int64_t value);
  Statement& bind_double(int index, double value);
  Statement& check_bind(int rc);

  sqlite3* db_;
  sqlite3_stmt* stmt_;
  std::optional<Error> bind_error_;
};

// Steps `stmt` to its end, adding read(stmt) for every row; the first failed step is returned.
template <class Record, class Read>
Result<std::vector<Record>> collect(Statement& stmt, Read&& read) {
  std::vector<Record> records;
  for (;;) {
    auto row = stmt.step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return records;
    records.push_back(read(stmt));
  }
}

// The open connection as an operation under with_db sees it.
class Connection {
 public:
  explicit Connection(sqlite3* db) : db_(db) {}

  // For the rare call the helpers don't cover; same lock rules apply.
  sqlite3* raw() const { return db_; }

  // Compiles one statement (text after the first statement is ignored).
  Result<Statement> prepare(std::string_view sql);
  // Runs one or more statements that take no parameters.
  Status exec(std::string_view sql);
  // Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t changes() const;
  // "Database error: {SQLite's text for the last failure}".
  Error last_error() const;

  // Runs fn(Connection&) -> Status inside BEGIN ... COMMIT. Whatever way fn leaves (an error, a
  // failed COMMIT, an exception) short of success rolls everything back, so the connection is
  // never left inside an open transaction that would swallow later writes. An exception from fn
  // stops here: it is logged and returned as a Database error carrying its text, so callers see
  // one error shape and no exception leaves the storage module.
  template <class F>
  Status transaction(F&& fn) {
    if (auto begun = exec("BEGIN"); !begun) return begun;
    OpenTransaction open(*this);
    Status result;
    try {
      result = std::forward<F>(fn)(*this);
    } catch (...) {
      result = std::unexpected(error_from_current_exception());
    }
    if (result) result = open.commit();
    return result;
  }

 private:
  // Rolls back on destruction unless commit() succeeded.
  class OpenTransaction {
   public:
    explicit OpenTransaction(Connection& connection) : connection_(connection) {}
    OpenTransaction(const OpenTransaction&) = delete;
    OpenTransaction& operator=(const OpenTransaction&) = delete;
    ~OpenTransaction() {
      if (!committed_) connection_.rollback();
    }
    Status commit() {
      auto done = connection_.exec("COMMIT");
      committed_ = done.has_value();
      return done;
    }

   private:
    Connection& connection_;
    bool committed_ = false;
  };

  void rollback();
  // Logs the exception being handled and turns it into a Database error.
  static Error error_from_current_exception();
  sqlite3* db_;
};

}  // namespace orvane::storage
