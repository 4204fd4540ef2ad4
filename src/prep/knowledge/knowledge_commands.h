#pragma once
// The knowledge base commands of the pages: list_knowledge, add_knowledge_note, import_knowledge,
// delete_knowledge. import_knowledge runs on the worker pool, the others on the main thread.
#include "commands/dispatcher.h"
#include "prep/resume/resume_store.h"

namespace orvane::storage {
class Database;
}

namespace orvane::prep {

// Keeps the reference to `db`. `read` reads imported files.
void register_knowledge_commands(commands::Dispatcher& dispatcher, storage::Database& db, DocumentReader read);

}  // namespace orvane::prep
