/*
 * Stores knowledge documents with their chunks and searches the chunks. add_knowledge trims and
 * checks the title and text, then cuts the text with chunk_text. It writes the document row and
 * one row per chunk in a single transaction, then reads the new summary back through
 * list_knowledge. import_knowledge reads a file first and goes through add_knowledge. Search turns
 * free text into a match query and ranks chunks with bm25 on knowledge_chunks_fts, joining back to
 * knowledge_chunks by rowid. Chunking and file reading finish before with_db is entered.
 */
#include "prep/knowledge/knowledge_store.h"

#include <fmt/format.h>

#include "core/files.h"
#include "core/ids.h"
#include "core/logging.h"
#include "core/text.h"
#include "prep/knowledge/chunking.h"
#include "prep/resume/match_query.h"
#include "storage/database.h"

namespace orvane::prep {
namespace {

// Runs inside the caller's transaction. Any failed prepare or insert returns its error, and the
// transaction then drops the document row together with whatever chunks were already written.
// Chunk positions count from 0 in chunk order.
Status insert_document(storage::Connection& tx, const std::string& id, std::string_view title, std::string_view source,
                       const std::string& text, const std::vector<std::string>& chunks) {
  auto doc =
      tx.prepare("INSERT INTO knowledge_docs (id, title, source, text, created_at_ms) VALUES (?1, ?2, ?3, ?4, ?5)");
  if (!doc) return std::unexpected(doc.error());
  if (auto ran = doc->bind(1, id).bind(2, title).bind(3, source).bind(4, text).bind(5, now_ms()).run(); !ran)
    return ran;
  auto chunk = tx.prepare("INSERT INTO knowledge_chunks (id, doc_id, position, text) VALUES (?1, ?2, ?3, ?4)");
  if (!chunk) return std::unexpected(chunk.error());
  for (std::size_t position = 0; position < chunks.size(); ++position) {
    // One prepared statement serves every chunk, so it is reset after the previous chunk's run
    // before being bound again.
    chunk->reset();
    if (auto ran = chunk->bind(1, new_id()).bind(2, id).bind(3, position).bind(4, chunks[position]).run(); !ran)
      return ran;
  }
  return {};
}

}  // namespace

Json knowledge_json(const KnowledgeSummary& summary) {
  return Json{{"id", summary.id},
              {"title", summary.title},
              {"source", summary.source},
              {"chars", summary.chars},
              {"chunks", summary.chunks},
              {"preview", summary.preview},
              {"createdAtMs", summary.created_at_ms}};
}

Result<KnowledgeSummary> add_knowledge(storage::Database& db, std::string_view title_in, std::string_view source,
                                       std::string_view text_in) {
  const std::string title = text::trim(title_in);
  const auto title_chars = text::scalar_count(title);
  // Counted in Unicode scalars after trimming. An all-blank title trims to 0 and fails just as one
  // over kMaxTitleChars does.
  if (title_chars == 0 || title_chars > kMaxTitleChars) return fail("Give it a title of up to 200 characters.");
  const std::string text = text::trim(text_in);
  if (text.empty()) return fail("There's no text to add.");
  if (text::scalar_count(text) > kMaxKnowledgeChars)
    return fail(
        fmt::format("That's too long for the knowledge base (limit {} characters). Split it into smaller documents.",
                    kMaxKnowledgeChars));
  const auto chunks = chunk_text(text);
  // chunk_text drops chunks with too few letters and digits. Text made only of punctuation
  // therefore passes the empty check above but fails here.
  if (chunks.empty()) return fail("There's no readable text to add.");

  // The id is made before the transaction so the new summary can be picked out of the listing
  // afterwards.
  const std::string id = new_id();
  auto stored = db.with_db([&](storage::Connection& c) {
    return c.transaction([&](storage::Connection& tx) { return insert_document(tx, id, title, source, text, chunks); });
  });
  if (!stored) return std::unexpected(stored.error());

  // The summary is read back rather than built here, so chars, chunks and preview come from the
  // same query the list uses. If no listed row has the new id, the add fails.
  auto listed = list_knowledge(db);
  if (!listed) return std::unexpected(listed.error());
  for (auto& summary : *listed)
    if (summary.id == id) return std::move(summary);
  return fail("Saved document not found");
}

Result<KnowledgeSummary> import_knowledge(storage::Database& db, const std::filesystem::path& path,
                                          const DocumentReader& read) {
  auto text = read(path);
  if (!text) return std::unexpected(text.error());
  // Only the last path component becomes the title. A path with no filename, such as one ending in
  // a separator, gives an empty title, which becomes "Document".
  std::string title = files::path_to_utf8(path.filename());
  if (title.empty()) title = "Document";
  auto added = add_knowledge(db, title, "file", *text);
  if (added)
    log::info(log::kCopilot, fmt::format("Added {} to the knowledge base ({} chunks)", added->title, added->chunks));
  return added;
}

Result<std::vector<KnowledgeSummary>> list_knowledge(storage::Database& db) {
  return db.with_db([](storage::Connection& c) -> Result<std::vector<KnowledgeSummary>> {
    // Newest first. rowid DESC breaks ties between documents stored in the same millisecond,
    // putting the later insert first. The chunk count comes from a correlated subquery per
    // document.
    auto stmt = c.prepare(
        "SELECT d.id, d.title, d.source, length(d.text), substr(d.text, 1, 300), d.created_at_ms,"
        " (SELECT COUNT(*) FROM knowledge_chunks k WHERE k.doc_id = d.id)"
        " FROM knowledge_docs d ORDER BY d.created_at_ms DESC, d.rowid DESC");
    if (!stmt) return std::unexpected(stmt.error());
    return storage::collect<KnowledgeSummary>(*stmt, [](const storage::Statement& row) -> KnowledgeSummary {
      // The struct's field order differs from the column order: chars takes column 3, chunks
      // column 6, preview column 4 and created_at_ms column 5.
      return {row.text(0), row.text(1), row.text(2), row.int64(3), row.int64(6), row.text(4), row.int64(5)};
    });
  });
}

Status delete_knowledge(storage::Database& db, std::string_view id) {
  return db.with_db([&](storage::Connection& c) -> Status {
    auto stmt = c.prepare("DELETE FROM knowledge_docs WHERE id = ?1");
    if (!stmt) return std::unexpected(stmt.error());
    return stmt->bind(1, id).run();
  });
}

Result<std::vector<std::string>> chunks_matching(storage::Database& db, const std::string& match_query,
                                                 std::size_t limit) {
  // bm25 scores better matches lower, so ascending order is best first. LIMIT cuts inside the
  // subquery, and the outer ORDER BY repeats the score because the join does not keep the
  // subquery's order.
  return db.with_db([&](storage::Connection& c) -> Result<std::vector<std::string>> {
    // Ranked on the index alone; only the chunks kept are read from the table.
    auto stmt = c.prepare(
        "SELECT k.text FROM (SELECT rowid, bm25(knowledge_chunks_fts) AS score FROM knowledge_chunks_fts"
        " WHERE knowledge_chunks_fts MATCH ?1 ORDER BY score LIMIT ?2) m"
        " JOIN knowledge_chunks k ON k.rowid = m.rowid ORDER BY m.score");
    if (!stmt) return std::unexpected(stmt.error());
    stmt->bind(1, match_query).bind(2, limit);
    return storage::collect<std::string>(*stmt, [](const storage::Statement& row) { return row.text(0); });
  });
}

Result<std::vector<std::string>> search_knowledge(storage::Database& db, std::string_view text, std::size_t limit) {
  auto query = build_match_query(text);
  // A text that build_match_query turns into no query answers with no chunks, not an error, and
  // never takes the database.
  if (!query) return std::vector<std::string>{};
  return chunks_matching(db, *query, limit);
}

}  // namespace orvane::prep
