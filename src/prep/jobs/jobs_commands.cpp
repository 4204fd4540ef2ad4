/*
 * Registers the job commands on the dispatcher: listing, saving and deleting, each run on the main
 * thread, each passing the jobs store's result to record_reply. The handlers capture `db` by
 * reference.
 */
#include "prep/jobs/jobs_commands.h"

#include "commands/reply.h"
#include "prep/jobs/jobs_store.h"

namespace orvane::prep {
namespace {

using commands::ArgType;
using commands::Call;
using commands::record_reply;
using commands::RunsOn;

}  // namespace

void register_jobs_commands(commands::Dispatcher& dispatcher, storage::Database& db) {
  dispatcher.add({"list_jobs", {}, RunsOn::Main, [&db](const Call&) { return record_reply(list_jobs(db)); }});
  // An absent "id" reaches save_job as an empty optional, which makes a new job; title, company
  // and description are required strings.
  dispatcher.add({"save_job",
                  {{"id", ArgType::OptionalString},
                   {"title", ArgType::String},
                   {"company", ArgType::String},
                   {"description", ArgType::String}},
                  RunsOn::Main,
                  [&db](const Call& call) {
                    return record_reply(save_job(db, {call.optional_string("id"), call.string("title"),
                                                      call.string("company"), call.string("description")}));
                  }});
  dispatcher.add({"delete_job", {{"id", ArgType::String}}, RunsOn::Main, [&db](const Call& call) {
                    return record_reply(delete_job(db, call.string("id")));
                  }});
}

}  // namespace orvane::prep
