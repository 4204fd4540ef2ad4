/*
 * Keeps jobs in the "jobs" table, each call preparing one statement inside db.with_db. The two
 * reads share kColumns and read_job, so the select list and the column indexes must change
 * together. save_job checks the limits, trims, stamps the time and upserts.
 */
#include "prep/jobs/jobs_store.h"

#include "core/ids.h"
#include "core/text.h"
#include "storage/database.h"

namespace orvane::prep {
namespace {

// Both limits count Unicode scalar values; the title is measured after trimming, so "  " fails as
// empty.
constexpr std::size_t kMaxTitle = 200;
constexpr std::size_t kMaxDescription = 15000;

// The column order here is the index order read_job uses (0 id through 4 updated_at_ms); callers
// append a WHERE or ORDER BY clause.
constexpr std::string_view kColumns = "SELECT id, title, company, description, updated_at_ms FROM jobs";

// On an existing id the row is updated in place, keeping its rowid, and ?5 refreshes updated_at_ms
// so the saved job moves to the front of list_jobs.
constexpr std::string_view kUpsert =
    "INSERT INTO jobs (id, title, company, description, updated_at_ms) VALUES (?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT(id) DO UPDATE SET title = excluded.title, company = excluded.company,"
    " description = excluded.description, updated_at_ms = excluded.updated_at_ms";

Job read_job(const storage::Statement& row) {
  return {row.text(0), row.text(1), row.text(2), row.text(3), row.int64(4)};
}

}  // namespace

Json to_json(const Job& job) {
  return Json{{"id", job.id},
              {"title", job.title},
              {"company", job.company},
              {"description", job.description},
              {"updatedAtMs", job.updated_at_ms}};
}

Result<std::optional<Job>> get_job(storage::Database& db, std::string_view id) {
  return db.with_db([&](storage::Connection& c) -> Result<std::optional<Job>> {
    auto stmt = c.prepare(std::string(kColumns) + " WHERE id = ?1");
    if (!stmt) return std::unexpected(stmt.error());
    stmt->bind(1, id);
    auto row = stmt->step();
    if (!row) return std::unexpected(row.error());
    // A step with no row is the "none" answer, not an error.
    if (!*row) return std::optional<Job>{};
    return read_job(*stmt);
  });
}

Result<std::vector<Job>> list_jobs(storage::Database& db) {
  return db.with_db([&](storage::Connection& c) -> Result<std::vector<Job>> {
    // rowid breaks ties between jobs updated in the same millisecond.
    auto stmt = c.prepare(std::string(kColumns) + " ORDER BY updated_at_ms DESC, rowid DESC");
    if (!stmt) return std::unexpected(stmt.error());
    return storage::collect<Job>(*stmt, read_job);
  });
}

Result<Job> save_job(storage::Database& db, const JobFields& fields) {
  std::string title = text::trim(fields.title);
  if (title.empty() || text::scalar_count(title) > kMaxTitle)
    return fail("Give the job a title (up to 200 characters).");
  // The limit applies to the text as sent: trailing spaces don't make a long description fit.
  if (text::scalar_count(fields.description) > kMaxDescription)
    return fail("The job description is longer than 15,000 characters.");
  // A given id that matches no row is inserted under that id; a title of " Engineer " is stored as
  // "Engineer".
  Job job{fields.id.value_or(new_id()), title, text::trim(fields.company), text::trim(fields.description), now_ms()};
  auto saved = db.with_db([&](storage::Connection& c) -> Status {
    auto stmt = c.prepare(kUpsert);
    if (!stmt) return std::unexpected(stmt.error());
    return stmt->bind(1, job.id)
        .bind(2, job.title)
        .bind(3, job.company)
        .bind(4, job.description)
        .bind(5, job.updated_at_ms)
        .run();
  });
  if (!saved) return std::unexpected(saved.error());
  // The job is returned as built, not read back from the table.
  return job;
}

Status delete_job(storage::Database& db, std::string_view id) {
  return db.with_db([&](storage::Connection& c) -> Status {
    auto stmt = c.prepare("DELETE FROM jobs WHERE id = ?1");
    if (!stmt) return std::unexpected(stmt.error());
    return stmt->bind(1, id).run();
  });
}

}  // namespace orvane::prep
