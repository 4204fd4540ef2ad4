#include "storage/database.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <string>

#include "core/files.h"
#include "core/logging.h"

namespace orvane::storage {
namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr const char* kNewerVersion =
    "This database was created by a newer version of Orvane. Update the app to open it.";

// A single-statement query stepped to its first row, ready to read.
Result<Statement> first_row(Connection& db, std::string_view sql) {
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt;
  auto row = stmt->step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::unexpected(Error::database(std::string(sql) + " returned no row"));
  return stmt;
}

}  // namespace

void Database::Close::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

Result<std::shared_ptr<Database>> open_database(const std::filesystem::path& path) {
  return open_database(path, schema_migrations());
}

Result<std::shared_ptr<Database>> open_database(const std::filesystem::path& path,
                                                std::span<const Migration> migrations) {
  // SQLite gives its -wal and -shm companions the database file's mode, so an owner-only main file
  // keeps all three private. When this fails, opening below reports the real problem.
  if (auto made = files::ensure_private_file(path); !made)
    log::warn(log::kStorage,
              fmt::format("Could not make {} private: {}", files::path_to_utf8(path), made.error().detail()));

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(files::path_for_c(path).c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database::Handle handle(raw);
  if (rc != SQLITE_OK) return fail(Error::database(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  Connection db(raw);

  if (auto on = db.exec("PRAGMA foreign_keys = ON;"); !on) return fail(on.error());

  // Checks come before switching to WAL: setting the journal mode rewrites the file header, and a
  // damaged file or one from a newer version must be left exactly as it was.
  {
    auto check = first_row(db, "PRAGMA quick_check");
    if (!check) return fail(check.error());
    if (auto result = check->text(0); result != "ok") return fail("Local database is damaged: " + result);
  }

  std::int64_t version = 0;
  {
    auto row = first_row(db, "PRAGMA user_version");
    if (!row) return fail(row.error());
    version = row->int64(0);
  }
  const int newest = migrations.empty() ? 0 : migrations.back().version;
  if (version > newest || version < 0) return fail(kNewerVersion);

  if (auto wal = db.exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"); !wal) return fail(wal.error());

  for (const Migration& migration : migrations) {
    if (migration.version <= version) continue;
    auto batch = fmt::format("BEGIN; {} PRAGMA user_version = {}; COMMIT;", migration.sql, migration.version);
    if (auto applied = db.exec(batch); !applied) {
      // Whatever ROLLBACK says, the migration's own error is the one worth reporting.
      sqlite3_exec(raw, "ROLLBACK;", nullptr, nullptr, nullptr);
      return fail(fmt::format("Database migration {} failed: {}", migration.version, applied.error().detail()));
    }
    log::info(log::kStorage, fmt::format("Database migrated to version {}", migration.version));
  }

  return std::make_shared<Database>(std::move(handle));
}

}  // namespace orvane::storage
