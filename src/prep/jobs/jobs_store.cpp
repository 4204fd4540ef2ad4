#include "prep/jobs/jobs_store.h"

namespace orvane::prep {

// FIXME: the jobs table replaces this placeholder.
Result<std::optional<Job>> get_job(storage::Database&, std::string_view) { return std::optional<Job>{}; }

}  // namespace orvane::prep
