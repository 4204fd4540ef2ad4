/*
 * Registers read_document, which reads the chosen file on the pool and replies with its text, or
 * with the error's message as the failure.
 */
#include "prep/documents/document_commands.h"

#include "core/files.h"
#include "prep/documents/document_reader.h"

namespace orvane::prep {

void register_document_commands(commands::Dispatcher& dispatcher) {
  dispatcher.add({"read_document",
                  {{"path", commands::ArgType::String}},
                  commands::RunsOn::Pool,
                  [](const commands::Call& call) -> commands::Reply {
                    auto text = read_document_text(files::path_from_utf8(call.string("path")));
                    if (!text) return std::unexpected(text.error().message());
                    return Json(std::move(*text));
                  }});
}

}  // namespace orvane::prep
