/*
 * Keeps a name-keyed table of commands, checks call arguments against each command's declared
 * types, and routes accepted calls to the main thread, the pool or the session executor.
 * dispatch() answers unknown names and bad arguments at once through `done`. Otherwise it wraps
 * the handler in a task that rechecks closed_ when it runs, so a call queued before close() gets
 * the closing message instead of running. run_guarded turns any exception from a handler into an
 * error reply, which keeps the one-reply rule.
 */
#include "commands/dispatcher.h"

#include <fmt/format.h>

#include "core/app_identity.h"
#include "core/logging.h"

namespace orvane::commands {
namespace {

// These phrases complete rejection sentences, for example "needs 'mode' to be a string".
const char* type_name(ArgType type) {
  switch (type) {
    case ArgType::String:
      return "a string";
    case ArgType::Bool:
      return "true or false";
    case ArgType::Number:
      return "a number";
    case ArgType::Object:
      return "an object";
    case ArgType::Json:
      return "a JSON value";
    case ArgType::OptionalString:
      return "a string or null";
  }
  return "a value";
}

bool matches(ArgType type, const Json& value) {
  switch (type) {
    case ArgType::String:
      return value.is_string();
    case ArgType::Bool:
      return value.is_boolean();
    case ArgType::Number:
      return value.is_number();
    case ArgType::Object:
      return value.is_object();
    case ArgType::Json:
      return true;
    case ArgType::OptionalString:
      // OptionalString accepts null here; an absent key is handled in check_arguments before
      // matches is called.
      return value.is_string() || value.is_null();
  }
  return false;
}

// An exception is logged with its text, but the reply carries only a generic sentence, so `done`
// is still called exactly once.
Reply run_guarded(const Command& command, const Call& call) {
  try {
    return command.handler(call);
  } catch (const std::exception& e) {
    log::error(log::kCommands, fmt::format("Command {} failed unexpectedly: {}", command.name, e.what()));
  } catch (...) {
    log::error(log::kCommands, fmt::format("Command {} failed unexpectedly", command.name));
  }
  return std::unexpected(fmt::format("Command {} failed unexpectedly.", command.name));
}

}  // namespace

std::optional<std::string> Call::optional_string(const char* key) const {
  auto it = args.find(key);
  // Both an absent key and null read as nullopt; any other value is read as a string, which
  // check_arguments guarantees for OptionalString arguments.
  if (it == args.end() || it->is_null()) return std::nullopt;
  return it->get<std::string>();
}

Dispatcher::Dispatcher(MainThread& main_thread, WorkerPool& pool, WorkerPool* session_work)
    : main_thread_(main_thread), pool_(pool), session_work_(session_work ? *session_work : pool) {}

void Dispatcher::add(Command command) {
  auto name = command.name;
  // A second add with the same name replaces the earlier command.
  commands_.insert_or_assign(std::move(name), std::move(command));
}

bool Dispatcher::has(const std::string& name) const { return commands_.contains(name); }

std::optional<std::string> Dispatcher::check_arguments(const Command& command, const Json& args) {
  if (!args.is_object()) return fmt::format("Command {} needs its arguments as an object.", command.name);
  for (auto& arg : command.args) {
    auto it = args.find(arg.key);
    // An absent optional string reads as null; everything else must be present.
    if (it == args.end()) {
      if (arg.type == ArgType::OptionalString) continue;
      return fmt::format("Command {} is missing the argument '{}'.", command.name, arg.key);
    }
    if (!matches(arg.type, *it))
      return fmt::format("Command {} needs '{}' to be {}.", command.name, arg.key, type_name(arg.type));
  }
  return std::nullopt;
}

void Dispatcher::close() {
  // The unique lock waits until every dispatch holding the shared lock has queued its task, so
  // nothing is queued after close returns.
  std::unique_lock lock(closing_);
  closed_ = true;
}

void Dispatcher::dispatch(std::string window, const std::string& name, Json args, std::function<void(Reply)> done) {
  auto it = commands_.find(name);
  if (it == commands_.end()) {
    done(std::unexpected(fmt::format("Unknown command {}.", name)));
    return;
  }
  const Command& command = it->second;
  // Null arguments become an empty object, so a command with no declared arguments can be called
  // with null.
  if (args.is_null()) args = Json::object();
  if (auto rejection = check_arguments(command, args)) {
    done(std::unexpected(*rejection));
    return;
  }
  // `this` and the command are captured by reference, so the dispatcher must outlive every queued
  // task.
  auto task = [this, &command, window = std::move(window), args = std::move(args), done = std::move(done)] {
    // This is checked again at run time, so a task queued before close() but started after it is
    // answered without running its handler.
    if (closed_) {
      done(std::unexpected(std::string(app::kClosingMessage)));
      return;
    }
    Call call{window, args};
    done(run_guarded(command, call));
  };
  // The shared lock is held from this check until the task is queued, so close() cannot slip in
  // between.
  std::shared_lock lock(closing_);
  if (closed_) {
    lock.unlock();
    task();  // answers at once that the app is closing
    return;
  }
  switch (command.runs_on) {
    case RunsOn::Main:
      main_thread_.post(std::move(task));
      break;
    case RunsOn::Pool:
      pool_.submit(std::move(task));
      break;
    case RunsOn::Session:
      session_work_.submit(std::move(task));
      break;
  }
}

}  // namespace orvane::commands
