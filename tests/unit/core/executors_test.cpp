/*
 * Tests how three executors stop. DelayedTasks runs tasks by due time and drops the ones not yet
 * due at stop(). WorkerPool::stop() and SerialExecutor::close() both finish what is already
 * queued, and work posted after stopping is never run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "core/executors.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

// Collects entries from worker threads under a mutex. entries() returns a copy so the test can
// read it while tasks may still be adding.
class Journal {
 public:
  void add(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  std::vector<std::string> entries() {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

}  // namespace

TEST(DelayedTasks, RunInDueOrderAndStopDropsWhatIsNotDue) {
  Journal journal;
  std::promise<void> second_ran;
  {
    DelayedTasks tasks("test-delayed");
    // Posted first but due last, so running in posting order would put "later" ahead of "sooner".
    tasks.post_after(200ms, [&] {
      journal.add("later");
      second_ran.set_value();
    });
    tasks.post_after(20ms, [&] { journal.add("sooner"); });
    // Still far from due when stop() is called, so it must be dropped.
    tasks.post_after(std::chrono::minutes(10), [&] { journal.add("never"); });
    // The 200 ms task runs only after the 20 ms one is due, so once it has run both entries exist.
    ASSERT_EQ(second_ran.get_future().wait_for(10s), std::future_status::ready);
    tasks.stop();
    // Even with no delay, work posted after stop() never runs.
    tasks.post_after(0ms, [&] { journal.add("after stop"); });
  }
  EXPECT_EQ(journal.entries(), (std::vector<std::string>{"sooner", "later"}));
}

TEST(WorkerPool, StopFinishesQueuedTasksAndDropsLaterOnes) {
  Journal journal;
  WorkerPool pool(1, "test-pool");
  std::promise<void> release;
  // The single worker blocks here until the gate opens, which keeps the next task waiting in the
  // queue.
  pool.submit([gate = release.get_future().share()] { gate.wait(); });
  pool.submit([&] { journal.add("queued"); });
  // stop() runs on its own thread because it blocks until the gated task returns.
  auto stopped = std::async(std::launch::async, [&] { pool.stop(); });
  // stop() waits for the blocked task, then runs the queued one.
  EXPECT_EQ(stopped.wait_for(100ms), std::future_status::timeout);
  release.set_value();
  stopped.get();
  pool.submit([&] { journal.add("after stop"); });
  EXPECT_EQ(journal.entries(), std::vector<std::string>{"queued"});
}

TEST(SerialExecutor, CloseRunsWhatIsQueuedAndNothingAfter) {
  Journal journal;
  SerialExecutor executor("test-main");
  executor.post([&] { journal.add("queued"); });
  // The journal is read right after close() returns, so close() must have run the queued task by
  // then.
  executor.close();
  executor.post([&] { journal.add("after close"); });
  EXPECT_EQ(journal.entries(), std::vector<std::string>{"queued"});
}
