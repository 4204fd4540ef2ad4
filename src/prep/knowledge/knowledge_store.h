#pragma once
// The knowledge base: documents (typed notes and imported files) stored whole and cut into
// chunks, and the full-text search over the chunks.
//
// Threads and locks: callable from any thread. Chunking and file reading run before the database
// lock is taken; each call then holds it for one statement or one transaction.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/json.h"
#include "prep/resume/resume_store.h"

namespace orvane::storage {
class Database;
}

namespace orvane::prep {

inline constexpr std::size_t kMaxTitleChars = 200;
inline constexpr std::size_t kMaxKnowledgeChars = 200'000;

struct KnowledgeSummary {
  std::string id;
  std::string title;
  std::string source;  // "note" or "file"
  std::int64_t chars = 0;
  std::int64_t chunks = 0;
  std::string preview;  // the first 300 characters
  std::int64_t created_at_ms = 0;
};

// {id, title, source, chars, chunks, preview, createdAtMs}
Json knowledge_json(const KnowledgeSummary& summary);

// Stores a document and its chunks together. `source` is "note" or "file".
Result<KnowledgeSummary> add_knowledge(storage::Database& db, std::string_view title, std::string_view source,
                                       std::string_view text);

// Reads the file with `read` and adds it under the file's name ("Document" when the path has none).
// Logs "Added {title} to the knowledge base ({n} chunks)".
Result<KnowledgeSummary> import_knowledge(storage::Database& db, const std::filesystem::path& path,
                                          const DocumentReader& read);

// Every document, newest first.
Result<std::vector<KnowledgeSummary>> list_knowledge(storage::Database& db);

// Deletes the document with its chunks; an unknown id is not an error.
Status delete_knowledge(storage::Database& db, std::string_view id);

// The texts of at most `limit` chunks matching the free text, best first.
Result<std::vector<std::string>> search_knowledge(storage::Database& db, std::string_view text, std::size_t limit);

// The same for a query made by build_match_query.
Result<std::vector<std::string>> chunks_matching(storage::Database& db, const std::string& match_query,
                                                 std::size_t limit);

}  // namespace orvane::prep
