/*
 * Registers live_screen_answer, which runs ScreenAnswers::answer on the worker pool and replies
 * with the stored answer as JSON or with its error sentence; the lambda holds a shared copy of
 * `screen`, keeping it alive with the handler.
 */
#include "screen/screen_commands.h"

namespace orvane::screen {

void register_screen_commands(commands::Dispatcher& dispatcher, std::shared_ptr<ScreenAnswers> screen) {
  dispatcher.add({"live_screen_answer", {}, commands::RunsOn::Pool, [screen](const commands::Call&) -> commands::Reply {
                    auto stored = screen->answer();
                    if (!stored) return std::unexpected(stored.error().message());
                    return storage::to_json(*stored);
                  }});
}

}  // namespace orvane::screen
