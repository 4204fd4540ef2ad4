#pragma once
// The resume and profile commands of the pages: import_resume, save_resume_text, get_resume,
// extract_profile, get_profile, save_fact, delete_fact. import_resume and extract_profile run on
// the worker pool, the others (short database work) on the main thread.
#include <memory>

#include "commands/dispatcher.h"
#include "prep/resume/resume_store.h"

namespace orvane::storage {
class Database;
}
namespace orvane::settings {
class SettingsStore;
}

namespace orvane::prep {

class Account;

// Keeps the references to `db` and `settings`. Without an account (no credential store)
// extract_profile answers as when signed out. `read` reads imported files.
void register_resume_commands(commands::Dispatcher& dispatcher, storage::Database& db,
                              settings::SettingsStore& settings, std::shared_ptr<Account> account,
                              DocumentReader read);

}  // namespace orvane::prep
