#pragma once
// Profile extraction: the newest resume goes to the service, which answers with the structured
// profile; the profile is stored and the derived facts replace the earlier ones.
//
// Threads and locks: blocking (up to the service's time limit); call it from a worker. The
// database lock is taken for the resume read and for the one storing transaction, never across
// the request.
#include "api/api_client.h"
#include "core/error.h"
#include "core/json.h"

namespace orvane::storage {
class Database;
}

namespace orvane::prep {

class Account;

inline constexpr std::string_view kNoResumeMessage = "Import your resume first.";

// The profile record ({"profile", "facts"}) after a successful extraction. A refused token signs
// the account out (handle_unauthorized); any failure leaves the stored profile and facts as they were.
Result<Json> extract_profile(storage::Database& db, const api::ApiClient& client, const Account& account);

}  // namespace orvane::prep
