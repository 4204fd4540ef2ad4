#pragma once
// The candidate's target jobs: saving with its limits, listing, deleting, and the lookup other
// features make (the session start and the live and screen answers read the selected job).
//
// Threads and locks: callable from any thread; each call takes the database lock for one
// statement and no other lock.
#include <cstdint>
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

struct Job {
  std::string id;
  std::string title;
  std::string company;      // may be empty
  std::string description;  // may be empty
  std::int64_t updated_at_ms = 0;
};

// {id, title, company, description, updatedAtMs}
Json to_json(const Job& job);

// The job with this id, or none.
Result<std::optional<Job>> get_job(storage::Database& db, std::string_view id);

// Every job, most recently updated first (of two updated in the same millisecond, the one stored
// later first).
Result<std::vector<Job>> list_jobs(storage::Database& db);

struct JobFields {
  std::optional<std::string> id;  // none: a new job
  std::string title;
  std::string company;
  std::string description;
};

// Checks the limits, trims the texts and inserts the job or replaces an existing one's fields.
Result<Job> save_job(storage::Database& db, const JobFields& fields);

// Deletes the job; its practice sessions stay, with no job.
Status delete_job(storage::Database& db, std::string_view id);

}  // namespace orvane::prep
