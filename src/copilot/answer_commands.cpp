/*
 * Registers live_answer on the worker pool. The handler shares ownership of the LiveAnswers
 * object, passes both optional strings through, and replies with the stored answer's JSON or the
 * error's sentence.
 */
#include "copilot/answer_commands.h"

namespace orvane::copilot {

void register_live_answer_commands(commands::Dispatcher& dispatcher, std::shared_ptr<LiveAnswers> answers) {
  using commands::ArgType;
  dispatcher.add({"live_answer",
                  {{"question", ArgType::OptionalString}, {"requestId", ArgType::OptionalString}},
                  commands::RunsOn::Pool,
                  [answers](const commands::Call& call) -> commands::Reply {
                    auto stored = answers->answer(call.optional_string("question"), call.optional_string("requestId"));
                    if (!stored) return std::unexpected(stored.error().message());
                    return storage::to_json(*stored);
                  }});
}

}  // namespace orvane::copilot
