#pragma once
// A backend as commands see it, for tests: AppState over a temporary data folder, a test hot-key
// facility, the event emitter (every event recorded), a main thread, a pool and the dispatcher.
// Register the commands under test in the derived fixture's constructor.
#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "app/app_state.h"
#include "commands/dispatcher.h"
#include "commands/events.h"
#include "support/fake_hotkeys.h"
#include "support/temp_dir.h"

namespace orvane::test {

class CommandFixture : public ::testing::Test {
 protected:
  CommandFixture()
      : state{{}, settings::SettingsStore::load(dir / "settings.json"), nullptr, events, hotkeys, &main_thread},
        dispatcher(main_thread, pool) {
    events.add_listener([this](const std::string& name, const Json& payload) {
      std::lock_guard lock(mutex);
      emitted.emplace_back(name, payload);
    });
  }

  // Dispatches from the "main" window and waits for the reply; fails the test on a second reply.
  commands::Reply call(const std::string& name, Json args = Json::object()) {
    std::promise<commands::Reply> reply;
    std::atomic<int> replies = 0;
    dispatcher.dispatch("main", name, std::move(args), [&](commands::Reply r) {
      if (++replies == 1) reply.set_value(std::move(r));
    });
    auto result = reply.get_future().get();
    EXPECT_EQ(replies.load(), 1);
    return result;
  }

  std::vector<std::pair<std::string, Json>> events_seen() {
    std::lock_guard lock(mutex);
    return emitted;
  }

  TempDir dir;
  commands::EventEmitter events;
  FakeHotkeys hotkeys;
  SerialExecutor main_thread;
  AppState state;
  WorkerPool pool{2};
  commands::Dispatcher dispatcher;

 private:
  std::mutex mutex;
  std::vector<std::pair<std::string, Json>> emitted;
};

}  // namespace orvane::test
