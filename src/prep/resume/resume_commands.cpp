/*
 * Registers the resume, profile and fact commands on the dispatcher. Each handler is a lambda that
 * reads its arguments from the call, passes them to the store or extraction functions, and turns
 * the result into a reply. The lambdas capture `db` and `settings` by reference, so both must
 * outlive the dispatcher. `account` is held as a shared-pointer copy, and the document reader is
 * moved into the import_resume handler.
 */
#include "prep/resume/resume_commands.h"

#include "api/api_client.h"
#include "commands/reply.h"
#include "core/files.h"
#include "account/account.h"
#include "prep/resume/fact_store.h"
#include "prep/resume/profile_extraction.h"
#include "prep/resume/profile_store.h"

namespace orvane::prep {
namespace {

using commands::ArgType;
using commands::Call;
using commands::Reply;
using commands::RunsOn;

}  // namespace

void register_resume_commands(commands::Dispatcher& dispatcher, storage::Database& db,
                              settings::SettingsStore& settings, std::shared_ptr<Account> account,
                              DocumentReader read) {
  dispatcher.add(
      {"import_resume", {{"path", ArgType::String}}, RunsOn::Pool, [&db, read = std::move(read)](const Call& call) {
         return commands::to_reply(import_resume(db, files::path_from_utf8(call.string("path")), read), resume_json);
       }});

  dispatcher.add({"save_resume_text",
                  {{"fileName", ArgType::String}, {"text", ArgType::String}},
                  RunsOn::Main,
                  [&db](const Call& call) {
                    return commands::to_reply(save_resume_text(db, call.string("fileName"), call.string("text")),
                                              resume_json);
                  }});

  // Separates a database failure, which replies with its message, from "no resume yet", which
  // replies with JSON null.
  dispatcher.add({"get_resume", {}, RunsOn::Main, [&db](const Call&) -> Reply {
                    auto resume = latest_resume(db);
                    if (!resume) return std::unexpected(resume.error().message());
                    if (!*resume) return Json(nullptr);
                    return resume_json(**resume);
                  }});

  dispatcher.add({"extract_profile", {}, RunsOn::Pool, [&db, &settings, account](const Call&) -> Reply {
                    // A null account is refused before any API client is built. Otherwise a fresh
                    // client is made from the current settings on every call.
                    if (!account) return std::unexpected(std::string(kNoSignInMessage));
                    return commands::to_reply(extract_profile(db, api::ApiClient::from_settings(settings), *account));
                  }});

  dispatcher.add({"get_profile", {}, RunsOn::Main, [&db](const Call&) { return commands::to_reply(get_profile(db)); }});

  dispatcher.add({"save_fact",
                  {{"id", ArgType::OptionalString}, {"kind", ArgType::String}, {"text", ArgType::String}},
                  RunsOn::Main,
                  [&db](const Call& call) {
                    // The id is passed on as an optional, so a call without it still reaches
                    // save_fact.
                    return commands::to_reply(
                        save_fact(db, call.optional_string("id"), call.string("kind"), call.string("text")), fact_json);
                  }});

  dispatcher.add({"delete_fact", {{"id", ArgType::String}}, RunsOn::Main, [&db](const Call& call) {
                    return commands::to_reply(delete_fact(db, call.string("id")));
                  }});
}

}  // namespace orvane::prep
