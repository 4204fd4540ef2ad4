#include "prep/resume/profile_store.h"

namespace orvane::prep {

// FIXME: the profile and fact storage replace these placeholders.
Result<std::optional<Json>> load_profile(storage::Database&) { return std::optional<Json>{}; }

Result<std::vector<std::string>> search_facts(storage::Database&, std::string_view) {
  return std::vector<std::string>{};
}

}  // namespace orvane::prep
