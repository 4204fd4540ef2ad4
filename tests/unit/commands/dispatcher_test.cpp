/*
 * Tests the command dispatcher through a fixture that supplies the dispatcher, a main-thread queue
 * and a call helper. Dispatching registers commands with typed argument lists and a thread, Main
 * or Pool, and counts handler runs so tests can show that validation and shutdown answer calls
 * without any handler running. Cases cover rejection messages, decoding and thread placement,
 * handler errors and exceptions becoming one sentence, and close() answering both queued and new
 * calls.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "support/command_fixture.h"

using namespace orvane;
using commands::ArgType;
using commands::Reply;
using commands::RunsOn;

namespace {

class Dispatching : public test::CommandFixture {
 protected:
  Dispatching() {
    dispatcher.add(
        {"get_transcript", {{"sessionId", ArgType::String}}, RunsOn::Main, [this](const commands::Call& c) -> Reply {
           ++handler_runs;
           return Json::array({c.string("sessionId")});
         }});
    dispatcher.add({"typed",
                    {{"flag", ArgType::Bool},
                     {"count", ArgType::Number},
                     {"body", ArgType::Object},
                     {"value", ArgType::Json},
                     {"question", ArgType::OptionalString}},
                    RunsOn::Pool,
                    [this](const commands::Call& c) -> Reply {
                      ++handler_runs;
                      // question is OptionalString: present it gives "asked", absent it gives
                      // null, and both are checked.
                      return c.optional_string("question") ? Json("asked") : Json(nullptr);
                    }});
    dispatcher.add(
        {"where", {}, RunsOn::Main, [this](const commands::Call&) -> Reply { return main_thread.is_current(); }});
    dispatcher.add(
        {"pool_where", {}, RunsOn::Pool, [this](const commands::Call&) -> Reply { return main_thread.is_current(); }});
    dispatcher.add(
        {"throws", {}, RunsOn::Pool, [](const commands::Call&) -> Reply { throw std::runtime_error("boom"); }});
    dispatcher.add({"fails", {}, RunsOn::Main, [](const commands::Call&) -> Reply {
                      return std::unexpected("End the session before deleting it.");
                    }});
  }

  // Atomic because Pool handlers increment it from other threads while tests read it on this one.
  std::atomic<int> handler_runs = 0;
};

Json typed_args() {
  return {{"flag", true}, {"count", 3}, {"body", Json::object()}, {"value", Json::array()}, {"question", "q"}};
}

}  // namespace

TEST_F(Dispatching, RejectsBadArgumentsBeforeTheHandlerRuns) {
  struct Case {
    const char* name;
    std::string command;
    Json args;
    std::string error;
  };
  auto without = [](const char* key) {
    auto a = typed_args();
    a.erase(key);
    return a;
  };
  auto with = [](const char* key, Json v) {
    auto a = typed_args();
    a[key] = std::move(v);
    return a;
  };
  // Keys match exactly, so session_id is treated as missing. Each message names the command, the
  // argument and the expected type, and checking stops at the first problem.
  std::vector<Case> cases = {
      {"unknown command", "no_such_command", Json::object(), "Unknown command no_such_command."},
      {"missing key", "get_transcript", Json::object(), "Command get_transcript is missing the argument 'sessionId'."},
      {"snake_case key",
       "get_transcript",
       {{"session_id", "s1"}},
       "Command get_transcript is missing the argument 'sessionId'."},
      {"string expected",
       "get_transcript",
       {{"sessionId", 5}},
       "Command get_transcript needs 'sessionId' to be a string."},
      {"bool expected", "typed", with("flag", "yes"), "Command typed needs 'flag' to be true or false."},
      {"number expected", "typed", with("count", "3"), "Command typed needs 'count' to be a number."},
      {"object expected", "typed", with("body", Json::array()), "Command typed needs 'body' to be an object."},
      {"json value missing", "typed", without("value"), "Command typed is missing the argument 'value'."},
      {"optional string of wrong type", "typed", with("question", 1),
       "Command typed needs 'question' to be a string or null."},
      {"arguments not an object", "get_transcript", Json::array(),
       "Command get_transcript needs its arguments as an object."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = call(c.command, c.args);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), c.error);
  }
  EXPECT_EQ(handler_runs, 0);
}

TEST_F(Dispatching, RunsHandlersWithDecodedArgumentsOnTheirThread) {
  // Extra keys are ignored, and null arguments are accepted for a command that declares none.
  EXPECT_EQ(*call("get_transcript", {{"sessionId", "s1"}, {"extra", 1}}), Json::array({"s1"}));
  EXPECT_EQ(*call("typed", typed_args()), "asked");
  auto absent_question = typed_args();
  absent_question.erase("question");
  EXPECT_EQ(*call("typed", absent_question), nullptr);
  EXPECT_EQ(*call("where", nullptr), true);
  EXPECT_EQ(*call("pool_where", Json::object()), false);
}

TEST_F(Dispatching, FailuresReachThePageAsOneSentence) {
  EXPECT_EQ(call("fails", Json::object()).error(), "End the session before deleting it.");
  // An exception's own text is not passed on; the page gets a generic sentence naming the command.
  EXPECT_EQ(call("throws", Json::object()).error(), "Command throws failed unexpectedly.");
}

TEST_F(Dispatching, AfterCloseEveryCallIsAnsweredWithoutRunningItsHandler) {
  // A call queued behind busy main-thread work, then the dispatcher closes before it starts.
  std::promise<void> release;
  // The posted task blocks the main thread on the shared future, so get_transcript stays queued
  // while close() runs. After release the queued call is answered with the closing error instead
  // of running.
  main_thread.post([gate = release.get_future().share()] { gate.wait(); });
  std::promise<Reply> queued;
  dispatcher.dispatch("main", "get_transcript", {{"sessionId", "s1"}},
                      [&](Reply r) { queued.set_value(std::move(r)); });
  dispatcher.close();
  release.set_value();
  EXPECT_EQ(queued.get_future().get(), Reply(std::unexpected("Orvane is closing.")));

  // New calls, on either thread, are answered at once.
  for (const char* name : {"get_transcript", "typed"}) {
    SCOPED_TRACE(name);
    Json args = std::string(name) == "typed" ? typed_args() : Json{{"sessionId", "s1"}};
    // After close, both Main and Pool commands are refused at once with the same closing sentence,
    // and the run count stays at zero.
    EXPECT_EQ(call(name, args), Reply(std::unexpected("Orvane is closing.")));
  }
  EXPECT_EQ(handler_runs, 0);
}
