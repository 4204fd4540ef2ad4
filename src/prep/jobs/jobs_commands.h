#pragma once
// The job commands: short database commands on the main thread.
#include "commands/dispatcher.h"

namespace orvane::storage {
class Database;
}

namespace orvane::prep {

// The handlers keep a reference to `db`, which must outlive the dispatcher.
void register_jobs_commands(commands::Dispatcher& dispatcher, storage::Database& db);

}  // namespace orvane::prep
