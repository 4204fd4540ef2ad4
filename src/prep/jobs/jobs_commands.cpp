#include "prep/jobs/jobs_commands.h"

#include "commands/reply.h"
#include "prep/jobs/jobs_store.h"
#include "prep/jobs/practice_store.h"

namespace orvane::prep {
namespace {

using commands::ArgType;
using commands::Call;
using commands::Reply;
using commands::RunsOn;

// Records become their page JSON, lists of them arrays; a JSON value stays as it is.
struct RecordJson {
  Json operator()(const Json& value) const { return value; }
  template <class R>
  Json operator()(const R& record) const {
    return to_json(record);
  }
  template <class R>
  Json operator()(const std::vector<R>& records) const {
    Json list = Json::array();
    for (const auto& record : records) list.push_back(to_json(record));
    return list;
  }
};

template <class T>
Reply record_reply(const Result<T>& result) {
  return commands::to_reply(result, RecordJson{});
}

}  // namespace

void register_jobs_commands(commands::Dispatcher& dispatcher, storage::Database& db,
                            std::shared_ptr<PracticeService> practice) {
  dispatcher.add({"list_jobs", {}, RunsOn::Main, [&db](const Call&) { return record_reply(list_jobs(db)); }});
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

  dispatcher.add({"create_practice",
                  {{"jobId", ArgType::String},
                   {"focus", ArgType::String},
                   {"difficulty", ArgType::String},
                   {"count", ArgType::Number}},
                  RunsOn::Pool,
                  [practice](const Call& call) {
                    return record_reply(practice->create(call.string("jobId"), call.string("focus"),
                                                     call.string("difficulty"), call.args.at("count").get<double>()));
                  }});
  dispatcher.add({"list_practice", {}, RunsOn::Main, [&db](const Call&) { return record_reply(list_practice(db)); }});
  dispatcher.add({"get_practice", {{"sessionId", ArgType::String}}, RunsOn::Main, [&db](const Call& call) {
                    return record_reply(get_practice_items(db, call.string("sessionId")));
                  }});
  dispatcher.add({"delete_practice", {{"sessionId", ArgType::String}}, RunsOn::Main, [&db](const Call& call) {
                    return record_reply(delete_practice(db, call.string("sessionId")));
                  }});
  dispatcher.add({"save_practice_answer",
                  {{"itemId", ArgType::String}, {"answer", ArgType::String}},
                  RunsOn::Main,
                  [&db](const Call& call) {
                    return record_reply(set_practice_answer(db, call.string("itemId"), call.string("answer")));
                  }});
  dispatcher.add({"practice_record_start", {{"itemId", ArgType::String}}, RunsOn::Pool, [practice](const Call& call) {
                    return record_reply(practice->record_start(call.string("itemId")));
                  }});
  dispatcher.add({"practice_record_stop", {}, RunsOn::Pool, [practice](const Call&) {
                    return record_reply(practice->record_stop());
                  }});
  dispatcher.add({"practice_feedback", {{"itemId", ArgType::String}}, RunsOn::Pool, [practice](const Call& call) {
                    return record_reply(practice->feedback(call.string("itemId")));
                  }});
}

}  // namespace orvane::prep
