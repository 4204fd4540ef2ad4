/*
 * Keeps the one candidate profile row (id 1) and replaces the derived facts. read_profile is
 * shared by load_profile and get_profile. get_profile reads the profile and the facts inside one
 * with_db call. store_profile upserts the profile and swaps the facts in one transaction.
 */
#include "prep/resume/profile_store.h"

#include "core/ids.h"
#include "prep/resume/fact_store.h"
#include "storage/database.h"

namespace orvane::prep {
namespace {

// The stored profile, or none when there is no row or its text is not JSON.
Result<std::optional<Json>> read_profile(storage::Connection& c) {
  auto stmt = c.prepare("SELECT json FROM candidate_profile WHERE id = 1");
  if (!stmt) return std::unexpected(stmt.error());
  auto row = stmt->step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::optional<Json>{};
  Json profile = Json::parse(stmt->text(0), nullptr, /*allow_exceptions=*/false);
  // Text that does not parse is treated the same as having no row.
  if (profile.is_discarded()) return std::optional<Json>{};
  return std::optional<Json>(std::move(profile));
}

}  // namespace

Result<std::optional<Json>> load_profile(storage::Database& db) {
  return db.with_db([](storage::Connection& c) { return read_profile(c); });
}

Result<Json> get_profile(storage::Database& db) {
  return db.with_db([](storage::Connection& c) -> Result<Json> {
    auto profile = read_profile(c);
    if (!profile) return std::unexpected(profile.error());
    auto facts = list_facts(c);
    if (!facts) return std::unexpected(facts.error());
    Json listed = Json::array();
    for (const auto& fact : *facts) listed.push_back(fact_json(fact));
    // A missing or unreadable profile is shown as null next to the facts.
    return Json{{"profile", profile->value_or(Json(nullptr))}, {"facts", std::move(listed)}};
  });
}

Status store_profile(storage::Database& db, const std::string& resume_id, const Json& profile,
                     const std::vector<DerivedFact>& facts) {
  return db.with_db([&](storage::Connection& c) {
    return c.transaction([&](storage::Connection& tx) -> Status {
      auto upsert = tx.prepare(
          "INSERT INTO candidate_profile (id, resume_id, json, updated_at_ms) VALUES (1, ?1, ?2, ?3)"
          " ON CONFLICT(id) DO UPDATE SET resume_id = excluded.resume_id, json = excluded.json,"
          " updated_at_ms = excluded.updated_at_ms");
      if (!upsert) return std::unexpected(upsert.error());
      if (auto ran = upsert->bind(1, resume_id).bind(2, json_text(profile)).bind(3, now_ms()).run(); !ran) return ran;
      // facts_from_profile never produces "other", so facts of that kind are kept across
      // extractions while every derived fact is replaced.
      if (auto ran = tx.exec("DELETE FROM candidate_facts WHERE kind <> 'other'"); !ran) return ran;
      auto insert = tx.prepare("INSERT INTO candidate_facts (id, kind, text, created_at_ms) VALUES (?1, ?2, ?3, ?4)");
      if (!insert) return std::unexpected(insert.error());
      for (const auto& fact : facts) {
        insert->reset();
        // Each fact takes its own now_ms, and facts in the same millisecond are still listed in
        // insert order by rowid.
        if (auto ran = insert->bind(1, new_id()).bind(2, fact.kind).bind(3, fact.text).bind(4, now_ms()).run(); !ran)
          return ran;
      }
      return {};
    });
  });
}

}  // namespace orvane::prep
