#pragma once
// The career store, service proxy and file saving commands; all of them run on the worker pool.
#include "commands/dispatcher.h"
#include "prep/career/career_store.h"

namespace orvane::prep {

// The handlers keep the references in `deps`, which must outlive the dispatcher.
void register_career_commands(commands::Dispatcher& dispatcher, CareerDeps deps);

}  // namespace orvane::prep
