#pragma once
// The candidate profile and the facts drawn from it, as other features read them: the session
// start primes the transcriber with the profile, answers and practice feedback search the facts.
//
// Threads and locks: callable from any thread; each call takes the database lock for one
// statement and no other lock.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/json.h"

namespace orvane::storage {
class Database;
}

namespace orvane::prep {

// The stored profile object, or none before the first extraction.
Result<std::optional<Json>> load_profile(storage::Database& db);

// At most 4 fact texts that best match the free text, best first.
Result<std::vector<std::string>> search_facts(storage::Database& db, std::string_view text);

}  // namespace orvane::prep
