#pragma once
// The candidate's facts: listing, hand edits, and the full-text search that picks the facts
// relevant to a question (Porter stemming, so "migrating" finds "migrated").
//
// Threads and locks: callable from any thread; each call takes the database lock for one
// statement and no other lock.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "prep/resume/profile_facts.h"

namespace orvane::storage {
class Database;
class Connection;
}  // namespace orvane::storage

namespace orvane::prep {

inline constexpr std::size_t kMaxFactChars = 600;
inline constexpr std::size_t kFactSearchLimit = 4;

// Experience, project, skill, education, then other facts; oldest first within a kind.
Result<std::vector<Fact>> list_facts(storage::Connection& c);
Result<std::vector<Fact>> list_facts(storage::Database& db);

// Creates a fact (no id) or rewrites one (keeping its creation time). The kind must be one of
// kFactKinds exactly; the trimmed text must have 1 to 600 characters.
Result<Fact> save_fact(storage::Database& db, const std::optional<std::string>& id, std::string_view kind,
                       std::string_view text);

// An unknown id is not an error.
Status delete_fact(storage::Database& db, std::string_view id);

// At most kFactSearchLimit facts matching a query made by build_match_query, best first.
Result<std::vector<Fact>> facts_matching(storage::Database& db, const std::string& match_query);

}  // namespace orvane::prep
