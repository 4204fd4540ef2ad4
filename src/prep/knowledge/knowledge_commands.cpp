/*
 * Registers the four knowledge base commands with the dispatcher. Each handler reads its typed
 * arguments from the call, hands them to the knowledge store, and turns a stored summary into JSON
 * through knowledge_json. The database is captured by reference. The file reader is moved into the
 * import handler, which alone owns it.
 */
#include "prep/knowledge/knowledge_commands.h"

#include "commands/reply.h"
#include "core/files.h"
#include "prep/knowledge/knowledge_store.h"

namespace orvane::prep {
namespace {

using commands::ArgType;
using commands::Call;
using commands::Reply;
using commands::RunsOn;

}  // namespace

void register_knowledge_commands(commands::Dispatcher& dispatcher, storage::Database& db, DocumentReader read) {
  // The store returns a vector, so this handler builds the JSON array itself. A store failure
  // becomes the reply's error text.
  dispatcher.add({"list_knowledge", {}, RunsOn::Main, [&db](const Call&) -> Reply {
                    auto listed = list_knowledge(db);
                    if (!listed) return std::unexpected(listed.error().message());
                    Json out = Json::array();
                    for (const auto& summary : *listed) out.push_back(knowledge_json(summary));
                    return out;
                  }});

  dispatcher.add({"add_knowledge_note",
                  {{"title", ArgType::String}, {"text", ArgType::String}},
                  RunsOn::Main,
                  [&db](const Call& call) {
                    // Typed notes are stored with source "note"; imported files go through
                    // import_knowledge, which uses "file".
                    return commands::to_reply(add_knowledge(db, call.string("title"), "note", call.string("text")),
                                              knowledge_json);
                  }});

  dispatcher.add(
      {"import_knowledge", {{"path", ArgType::String}}, RunsOn::Pool, [&db, read = std::move(read)](const Call& call) {
         return commands::to_reply(import_knowledge(db, files::path_from_utf8(call.string("path")), read),
                                   knowledge_json);
       }});

  dispatcher.add({"delete_knowledge", {{"id", ArgType::String}}, RunsOn::Main, [&db](const Call& call) {
                    return commands::to_reply(delete_knowledge(db, call.string("id")));
                  }});
}

}  // namespace orvane::prep
