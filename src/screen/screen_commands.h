#pragma once
// The command `live_screen_answer` (no arguments) → the stored answer; runs on the worker pool.
#include <memory>

#include "commands/dispatcher.h"
#include "screen/screen_answers.h"

namespace orvane::screen {

void register_screen_commands(commands::Dispatcher& dispatcher, std::shared_ptr<ScreenAnswers> screen);

}  // namespace orvane::screen
