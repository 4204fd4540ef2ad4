/*
 * Registers the practice commands. Handlers that only touch the database capture it by reference
 * and run on the main thread. Handlers that go through PracticeService each hold a copy of the
 * shared_ptr, keeping the service alive, and run on the worker pool. Every result passes through
 * record_reply.
 */
#include "prep/practice/practice_commands.h"

#include "commands/reply.h"
#include "prep/practice/practice_store.h"

namespace orvane::prep {
namespace {

using commands::ArgType;
using commands::Call;
using commands::record_reply;
using commands::RunsOn;

}  // namespace

void register_practice_commands(commands::Dispatcher& dispatcher, storage::Database& db,
                                std::shared_ptr<PracticeService> practice) {
  dispatcher.add({"create_practice",
                  {{"jobId", ArgType::String},
                   {"focus", ArgType::String},
                   {"difficulty", ArgType::String},
                   {"count", ArgType::Number}},
                  RunsOn::Pool,
                  [practice](const Call& call) {
                    // The count is read from the raw arguments as a double and clamped inside the
                    // service. For example, 2.7 asks for 2 questions, 0 for 1, and 40 for 10.
                    return record_reply(practice->create(call.string("jobId"), call.string("focus"),
                                                         call.string("difficulty"),
                                                         call.args.at("count").get<double>()));
                  }});
  // Listing, reading, deleting and saving a typed answer are single database calls, so they stay
  // on the main thread.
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
                    // A typed answer is saved with no session id, unlike a recorded one, which
                    // finish_recording stores with the id of its recording session.
                    return record_reply(set_practice_answer(db, call.string("itemId"), call.string("answer")));
                  }});
  // Starting and stopping a recording start and end a live session, which blocks, hence the pool.
  dispatcher.add({"practice_record_start", {{"itemId", ArgType::String}}, RunsOn::Pool, [practice](const Call& call) {
                    return record_reply(practice->record_start(call.string("itemId")));
                  }});
  dispatcher.add({"practice_record_stop", {}, RunsOn::Pool, [practice](const Call&) {
                    return record_reply(practice->record_stop());
                  }});
  // Feedback posts the item's answer to the service and waits for its reply.
  dispatcher.add({"practice_feedback", {{"itemId", ArgType::String}}, RunsOn::Pool, [practice](const Call& call) {
                    return record_reply(practice->feedback(call.string("itemId")));
                  }});
}

}  // namespace orvane::prep
