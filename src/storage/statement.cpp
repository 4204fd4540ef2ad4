/*
 * Implements the SQLite wrappers. Connection compiles and runs SQL on the borrowed handle, and
 * each Statement owns one compiled statement, finalizing it on destruction or move-assignment.
 * Binds keep only their first failure, which step() returns before touching SQLite, so run() and
 * collect() report it too. Errors read sqlite3_errmsg from the shared handle, so they are taken
 * right after the failing call, before another call replaces that text.
 */
#include "storage/statement.h"

#include <sqlite3.h>

#include <climits>
#include <exception>

#include "core/logging.h"

namespace orvane::storage {
namespace {

Error error_of(sqlite3* db) { return Error::database(sqlite3_errmsg(db)); }

}  // namespace

// The current statement is finalized before taking over the other's; finalizing a null handle does
// nothing in SQLite, so a moved-from target is fine.
Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = other.db_;
    // The source keeps a null handle, so its destructor finalizes nothing.
    stmt_ = std::exchange(other.stmt_, nullptr);
    bind_error_ = std::move(other.bind_error_);
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::check_bind(int rc) {
  // Only the first failure is stored: if both binds in bind(1, a).bind(2, b) fail, step() reports
  // the first one's message.
  if (rc != SQLITE_OK && !bind_error_) bind_error_ = error_of(db_);
  return *this;
}

Statement& Statement::bind_int64(int index, std::int64_t value) {
  return check_bind(sqlite3_bind_int64(stmt_, index, value));
}

Statement& Statement::bind_double(int index, double value) {
  return check_bind(sqlite3_bind_double(stmt_, index, value));
}

Statement& Statement::bind(int index, std::string_view value) {
  // data() of an empty view may be null, which SQLite would store as NULL rather than ''.
  static constexpr char kEmpty[] = "";
  return check_bind(sqlite3_bind_text64(stmt_, index, value.empty() ? kEmpty : value.data(), value.size(),
                                        SQLITE_TRANSIENT, SQLITE_UTF8));
}

Statement& Statement::bind(int index, std::nullptr_t) { return check_bind(sqlite3_bind_null(stmt_, index)); }

Result<bool> Statement::step() {
  if (bind_error_) return std::unexpected(*bind_error_);
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return std::unexpected(error_of(db_));
}

Status Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return {};
  }
}

void Statement::reset() { sqlite3_reset(stmt_); }

bool Statement::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::text(int column) const {
  auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // Bytes are read after the text conversion above, as SQLite requires.
  int size = sqlite3_column_bytes(stmt_, column);
  // A NULL column yields a null pointer and comes back as an empty string; optional_text is the
  // way to tell NULL from ''.
  return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

std::optional<std::int64_t> Statement::optional_int64(int column) const {
  if (is_null(column)) return std::nullopt;
  return int64(column);
}

std::optional<double> Statement::optional_real(int column) const {
  if (is_null(column)) return std::nullopt;
  return real(column);
}

std::optional<std::string> Statement::optional_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

Result<Statement> Connection::prepare(std::string_view sql) {
  // The length is passed to SQLite as an int, so longer text is refused before the cast could
  // wrap.
  if (sql.size() > INT_MAX) return std::unexpected(Error::database("string or blob too big"));
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return std::unexpected(error_of(db_));
  }
  // Text that holds only whitespace or comments compiles with SQLITE_OK but yields no statement;
  // this turns that case into an error instead of a Statement with a null handle.
  if (!stmt) return std::unexpected(Error::database("empty statement"));
  return Statement(db_, stmt);
}

Status Connection::exec(std::string_view sql) {
  // sqlite3_exec needs a terminated string.
  std::string text(sql);
  char* message = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return {};
  // The message sqlite3_exec allocated is copied into the Error before it is freed.
  Error error = Error::database(message ? message : sqlite3_errstr(rc));
  sqlite3_free(message);
  return std::unexpected(std::move(error));
}

std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }

Error Connection::last_error() const { return error_of(db_); }

// sqlite3_get_autocommit returns nonzero when no transaction is open, so ROLLBACK is sent only
// while one still is.
void Connection::rollback() {
  // The failure being reported matters more than the rollback's own; SQLite may already have
  // rolled back (e.g. after SQLITE_FULL), in which case ROLLBACK just says there's no transaction.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Error Connection::error_from_current_exception() {
  std::string what = "unknown failure";
  try {
    // Rethrowing the exception being handled lets the clauses below recover its text. This works
    // only inside a catch block, as transaction() calls it; with no active exception, throw; calls
    // std::terminate.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    // Not a standard exception: nothing more to say about it.
  }
  log::error(log::kStorage, "A database transaction stopped with an exception and was rolled back: " + what);
  return Error::database(what);
}

}  // namespace orvane::storage
