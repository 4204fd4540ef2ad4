#pragma once
// Imported and pasted resume texts. Every import adds a row; only the newest one is used.
//
// Threads and locks: callable from any thread; each call takes the database lock for one
// statement. import_resume reads the file before it takes the lock (call it from a worker).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/error.h"
#include "core/json.h"

namespace orvane::storage {
class Database;
}

namespace orvane::prep {

struct Resume {
  std::string id;
  std::string file_name;
  std::string text;
  std::int64_t imported_at_ms = 0;
};

// A file as normalised text, or the sentence telling the user what to do instead.
using DocumentReader = std::function<Result<std::string>(const std::filesystem::path&)>;

// The record pages see: id, fileName, chars, importedAtMs, preview (first 800 characters), text.
Json resume_json(const Resume& resume);

// Stores a text as it is (pasted text: no normalisation, no length check).
Result<Resume> save_resume_text(storage::Database& db, std::string file_name, std::string text);

// Reads the file with `read` and stores its text under the file's name ("resume" when the path has
// none). Logs "Imported resume {fileName} ({chars} chars)".
Result<Resume> import_resume(storage::Database& db, const std::filesystem::path& path, const DocumentReader& read);

// The newest resume, or none.
Result<std::optional<Resume>> latest_resume(storage::Database& db);

}  // namespace orvane::prep
