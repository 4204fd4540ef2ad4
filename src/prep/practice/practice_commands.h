#pragma once
// The practice commands. Short database commands run on the main thread; the ones that call the
// service or the session controller run on the worker pool.
#include <memory>

#include "commands/dispatcher.h"
#include "prep/practice/practice_service.h"

namespace orvane::prep {

// The handlers keep a reference to `db`, which must outlive the dispatcher.
void register_practice_commands(commands::Dispatcher& dispatcher, storage::Database& db,
                                std::shared_ptr<PracticeService> practice);

}  // namespace orvane::prep
