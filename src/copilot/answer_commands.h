#pragma once
// The command `live_answer` {question: string?, requestId: string?} → the stored answer; runs on
// the worker pool.
#include <memory>

#include "commands/dispatcher.h"
#include "copilot/live_answers.h"

namespace orvane::copilot {

void register_live_answer_commands(commands::Dispatcher& dispatcher, std::shared_ptr<LiveAnswers> answers);

}  // namespace orvane::copilot
