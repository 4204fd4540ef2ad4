#pragma once
// The candidate's target jobs as other features read them: the session start and the live and
// screen answers look up the selected job.
//
// Threads and locks: callable from any thread; each call takes the database lock for one
// statement and no other lock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"

namespace orvane::storage {
class Database;
}

namespace orvane::prep {

struct Job {
  std::string id;
  std::string title;
  std::string company;      // may be empty
  std::string description;  // may be empty
  std::int64_t updated_at_ms = 0;
};

// The job with this id, or none.
Result<std::optional<Job>> get_job(storage::Database& db, std::string_view id);

}  // namespace orvane::prep
