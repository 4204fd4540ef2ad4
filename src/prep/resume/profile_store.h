#pragma once
// The candidate profile and the facts drawn from it, as other features read them: the session
// start primes the transcriber with the profile, answers and practice feedback search the facts.
//
// Threads and locks: callable from any thread; each call takes the database lock for one
// statement (or, for store_profile, one transaction) and no other lock.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/json.h"
#include "prep/resume/profile_facts.h"

namespace orvane::storage {
class Database;
}

namespace orvane::prep {

// The stored profile object, or none before the first extraction (or when its text is damaged).
Result<std::optional<Json>> load_profile(storage::Database& db);

// At most 4 fact texts that best match the free text, best first.
Result<std::vector<std::string>> search_facts(storage::Database& db, std::string_view text);

// {"profile": the stored profile or null, "facts": every fact in listing order}
Result<Json> get_profile(storage::Database& db);

// In one transaction: the profile row (from resume `resume_id`) replaced, every fact but the
// "other" ones deleted, `facts` inserted in order. Nothing changes on failure.
Status store_profile(storage::Database& db, const std::string& resume_id, const Json& profile,
                     const std::vector<DerivedFact>& facts);

}  // namespace orvane::prep
