#pragma once
// The career store: one JSON value per key for the career pages, kept in the database and mirrored
// to the service's context store while signed in (read back from there when this device has no
// copy yet). Mirroring is best-effort: its failures are ignored and never sign the account out.
//
// Threads and locks: the calls block (database, credential store, service) and run on a worker
// thread. Each statement takes the database lock alone; no lock is held across a request.
#include <memory>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/json.h"

namespace orvane::storage {
class Database;
}
namespace orvane::settings {
class SettingsStore;
}

namespace orvane::prep {

class Account;

struct CareerDeps {
  storage::Database& db;
  const settings::SettingsStore& settings;
  std::shared_ptr<Account> account;  // null without a credential store
};

// The key as the context store's query carries it: ":" as "%3A" and " " as "%20", nothing else.
std::string encode_context_key(std::string_view key);

// The local value; else the service's copy, stored locally once fetched unless this device saved
// the key while the fetch was in flight (then that newer value is kept and returned); else null.
Result<Json> get_career_store(const CareerDeps& deps, std::string_view key);

// Writes locally, then sends the value to the service when signed in.
Status save_career_store(const CareerDeps& deps, std::string_view key, const Json& value);

}  // namespace orvane::prep
