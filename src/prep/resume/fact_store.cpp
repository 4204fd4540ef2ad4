/*
 * Reads, edits and searches candidate facts in candidate_facts and its full-text index
 * candidate_facts_fts. The Connection overload of list_facts serves callers that already hold the
 * lock, such as get_profile; the Database overload takes the lock itself. save_fact checks the
 * kind and length before touching the database, then inserts or updates. search_facts builds a
 * query with build_match_query and keeps only the texts of the facts facts_matching returns.
 */
#include "prep/resume/fact_store.h"

#include <algorithm>

#include "core/ids.h"
#include "core/text.h"
#include "prep/resume/match_query.h"
#include "prep/resume/profile_store.h"
#include "storage/database.h"

namespace orvane::prep {

// Kinds outside the four named ones, such as "other", sort last at 4.
Result<std::vector<Fact>> list_facts(storage::Connection& c) {
  // Facts of one extraction share their millisecond; the insert order (rowid) keeps them in the
  // order they were drawn.
  auto stmt = c.prepare(
      "SELECT id, kind, text FROM candidate_facts ORDER BY CASE kind WHEN 'experience' THEN 0 WHEN 'project' THEN 1"
      " WHEN 'skill' THEN 2 WHEN 'education' THEN 3 ELSE 4 END, created_at_ms, rowid");
  if (!stmt) return std::unexpected(stmt.error());
  return storage::collect<Fact>(*stmt, [](const storage::Statement& row) -> Fact {
    return {row.text(0), row.text(1), row.text(2)};
  });
}

Result<std::vector<Fact>> list_facts(storage::Database& db) {
  return db.with_db([](storage::Connection& c) { return list_facts(c); });
}

Result<Fact> save_fact(storage::Database& db, const std::optional<std::string>& id, std::string_view kind,
                       std::string_view text) {
  if (std::find(kFactKinds.begin(), kFactKinds.end(), kind) == kFactKinds.end())
    return fail("Unknown fact type '" + std::string(kind) + "'");
  Fact fact{id.value_or(new_id()), std::string(kind), text::trim(text)};
  // Characters are counted after trimming, so a text of only spaces counts 0 and is refused.
  const auto chars = text::scalar_count(fact.text);
  if (chars < 1 || chars > kMaxFactChars) return fail("A fact must be between 1 and 600 characters.");

  auto saved = db.with_db([&](storage::Connection& c) -> Status {
    // Only an insert sets created_at_ms, so an edited fact keeps its place in list_facts.
    if (!id) {
      auto stmt = c.prepare("INSERT INTO candidate_facts (id, kind, text, created_at_ms) VALUES (?1, ?2, ?3, ?4)");
      if (!stmt) return std::unexpected(stmt.error());
      return stmt->bind(1, fact.id).bind(2, fact.kind).bind(3, fact.text).bind(4, now_ms()).run();
    }
    auto stmt = c.prepare("UPDATE candidate_facts SET kind = ?2, text = ?3 WHERE id = ?1");
    if (!stmt) return std::unexpected(stmt.error());
    if (auto ran = stmt->bind(1, fact.id).bind(2, fact.kind).bind(3, fact.text).run(); !ran) return ran;
    // No changed row means no fact had that id, which is reported as an error, unlike delete_fact.
    if (c.changes() == 0) return fail("Fact not found");
    return {};
  });
  if (!saved) return std::unexpected(saved.error());
  return fact;
}

Status delete_fact(storage::Database& db, std::string_view id) {
  return db.with_db([&](storage::Connection& c) -> Status {
    auto stmt = c.prepare("DELETE FROM candidate_facts WHERE id = ?1");
    if (!stmt) return std::unexpected(stmt.error());
    return stmt->bind(1, id).run();
  });
}

// bm25 scores are lower for better matches, so ascending order puts the best first. The outer
// ORDER BY keeps that ranking after the join.
Result<std::vector<Fact>> facts_matching(storage::Database& db, const std::string& match_query) {
  return db.with_db([&](storage::Connection& c) -> Result<std::vector<Fact>> {
    // Ranked on the index alone; only the facts kept are read from the table.
    auto stmt = c.prepare(
        "SELECT f.id, f.kind, f.text FROM (SELECT rowid, bm25(candidate_facts_fts) AS score FROM candidate_facts_fts"
        " WHERE candidate_facts_fts MATCH ?1 ORDER BY score LIMIT ?2) m"
        " JOIN candidate_facts f ON f.rowid = m.rowid ORDER BY m.score");
    if (!stmt) return std::unexpected(stmt.error());
    stmt->bind(1, match_query).bind(2, kFactSearchLimit);
    return storage::collect<Fact>(*stmt, [](const storage::Statement& row) -> Fact {
      return {row.text(0), row.text(1), row.text(2)};
    });
  });
}

Result<std::vector<std::string>> search_facts(storage::Database& db, std::string_view text) {
  auto query = build_match_query(text);
  // Text with no usable term gives an empty list without touching the database.
  if (!query) return std::vector<std::string>{};
  auto facts = facts_matching(db, *query);
  if (!facts) return std::unexpected(facts.error());
  std::vector<std::string> texts;
  texts.reserve(facts->size());
  for (auto& fact : *facts) texts.push_back(std::move(fact.text));
  return texts;
}

}  // namespace orvane::prep
