#pragma once
// The command read_document {path}: a document's normalised text as a JSON string, read on the
// worker pool (reading a PDF may take a while).
#include "commands/dispatcher.h"

namespace orvane::prep {

void register_document_commands(commands::Dispatcher& dispatcher);

}  // namespace orvane::prep
