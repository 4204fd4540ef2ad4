#pragma once
// The one dispatcher between pages and backend. Each command declares its argument keys and types
// and where it runs; arguments are checked before the handler runs, and every call gets exactly
// one reply: a JSON value or one sentence for the user.
//
// Threads: dispatch() and close() may be called from any thread. "main" handlers run on the
// MainThread, "pool" handlers on the WorkerPool, "session" handlers one at a time and in order on
// the session executor (a one-thread pool), so that pool tasks stuck on a slow service never delay
// a session start, pause or end. The reply callback runs on the handler's thread,
// or on the caller's for a call answered at once. close() waits on a shared lock that dispatch()
// holds only while it queues a call.
#include <atomic>
#include <expected>
#include <functional>
#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

#include "core/executors.h"
#include "core/json.h"

namespace orvane::commands {

enum class ArgType { String, Bool, Number, Object, Json, OptionalString };
enum class RunsOn { Main, Pool, Session };

struct Arg {
  std::string key;
  ArgType type;
};

using Reply = std::expected<Json, std::string>;

struct Call {
  std::string window;  // label of the calling window: "main" or "copilot"
  const Json& args;    // checked against the declared arguments

  const std::string& string(const char* key) const { return args.at(key).get_ref<const std::string&>(); }
  bool boolean(const char* key) const { return args.at(key).get<bool>(); }
  std::optional<std::string> optional_string(const char* key) const;
};

using Handler = std::function<Reply(const Call& call)>;

struct Command {
  std::string name;
  std::vector<Arg> args;
  RunsOn runs_on;
  Handler handler;
};

class Dispatcher {
 public:
  // Without a session executor, "session" handlers run on the pool.
  Dispatcher(MainThread& main_thread, WorkerPool& pool, WorkerPool* session_work = nullptr);

  void add(Command command);
  bool has(const std::string& name) const;

  // Checks and runs the call; `done` is called exactly once, whatever happens.
  void dispatch(std::string window, const std::string& name, Json args, std::function<void(Reply)> done);

  // At exit: from now on every call, and every queued call whose handler has not started, is
  // answered "Orvane is closing." without running its handler. Once this returns, nothing more is
  // queued on the main thread or the pool.
  void close();

  // The rejection sentence for a call whose arguments don't match the declaration, if any.
  static std::optional<std::string> check_arguments(const Command& command, const Json& args);

 private:
  MainThread& main_thread_;
  WorkerPool& pool_;
  WorkerPool& session_work_;
  std::map<std::string, Command, std::less<>> commands_;
  std::shared_mutex closing_;  // shared while a call is checked and queued, unique to close
  std::atomic<bool> closed_ = false;
};

}  // namespace orvane::commands
