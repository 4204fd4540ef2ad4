/*
 * Stores resume texts as rows of the resumes table and reads back the newest one. import_resume
 * reads a file through the supplied reader and then goes through save_resume_text, which stamps a
 * fresh id and the current time. resume_json shapes a stored resume for pages, with a scalar count
 * and a preview cut from the same text.
 */
#include "prep/resume/resume_store.h"

#include <fmt/format.h>

#include "core/files.h"
#include "core/ids.h"
#include "core/logging.h"
#include "core/text.h"
#include "storage/database.h"

namespace orvane::prep {
namespace {

// Counted in Unicode scalars by take_scalars, not in bytes.
constexpr std::size_t kPreviewChars = 800;

}  // namespace

Json resume_json(const Resume& resume) {
  return Json{{"id", resume.id},
              {"fileName", resume.file_name},
              {"chars", text::scalar_count(resume.text)},
              {"importedAtMs", resume.imported_at_ms},
              {"preview", text::take_scalars(resume.text, kPreviewChars)},
              {"text", resume.text}};
}

Result<Resume> save_resume_text(storage::Database& db, std::string file_name, std::string text) {
  // The id and timestamp are fixed before the insert, so the returned Resume matches the stored
  // row exactly.
  Resume resume{new_id(), std::move(file_name), std::move(text), now_ms()};
  auto saved = db.with_db([&](storage::Connection& c) -> Status {
    auto stmt = c.prepare("INSERT INTO resumes (id, file_name, text, imported_at_ms) VALUES (?1, ?2, ?3, ?4)");
    if (!stmt) return std::unexpected(stmt.error());
    return stmt->bind(1, resume.id).bind(2, resume.file_name).bind(3, resume.text).bind(4, resume.imported_at_ms).run();
  });
  // When the insert fails, the caller gets the database error and no Resume.
  if (!saved) return std::unexpected(saved.error());
  return resume;
}

Result<Resume> import_resume(storage::Database& db, const std::filesystem::path& path, const DocumentReader& read) {
  // The reader runs before any database work, so a slow or failing read never holds the database
  // or touches the table.
  auto text = read(path);
  if (!text) return std::unexpected(text.error());
  std::string name = files::path_to_utf8(path.filename());
  // A path such as "docs/" has an empty filename(), so the fallback name is used.
  if (name.empty()) name = "resume";
  auto resume = save_resume_text(db, std::move(name), std::move(*text));
  // Logs only on success, with the length counted in scalars.
  if (resume)
    log::info(log::kPrep,
              fmt::format("Imported resume {} ({} chars)", resume->file_name, text::scalar_count(resume->text)));
  return resume;
}

Result<std::optional<Resume>> latest_resume(storage::Database& db) {
  return db.with_db([](storage::Connection& c) -> Result<std::optional<Resume>> {
    // Two imports in the same millisecond: the later insert is the newer one.
    auto stmt = c.prepare(
        "SELECT id, file_name, text, imported_at_ms FROM resumes ORDER BY imported_at_ms DESC, rowid DESC LIMIT 1");
    if (!stmt) return std::unexpected(stmt.error());
    auto row = stmt->step();
    if (!row) return std::unexpected(row.error());
    // An empty table is not an error: it yields an empty optional. The columns are read in the
    // SELECT's order.
    if (!*row) return std::optional<Resume>{};
    return Resume{stmt->text(0), stmt->text(1), stmt->text(2), stmt->int64(3)};
  });
}

}  // namespace orvane::prep
