/*
 * Runs tasks on three kinds of executor: a pool of threads sharing one first-in, first-out queue,
 * a single-thread executor built on a one-thread pool, and a runner for delayed tasks ordered by
 * due time. Each keeps its queue and stopping flag under its own mutex and wakes its threads
 * through a condition variable. Tasks run with the lock released, and exceptions they throw are
 * logged, so one failing task does not end its thread.
 */
#include "core/executors.h"

#include <future>

#include "core/logging.h"
#include "core/thread_name.h"

namespace orvane {

WorkerPool::WorkerPool(std::size_t threads, std::string name) {
  // With zero threads, submitted tasks would never run.
  if (threads == 0) threads = 1;
  for (std::size_t i = 0; i < threads; ++i) {
    // Each thread captures this, so the pool must stay where it is until stop() has joined them.
    threads_.emplace_back([this, thread_name = name] {
      name_this_thread(thread_name);
      run();
    });
  }
}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // run() returns only once the queue is empty, so the queued tasks finish before the joins end.
  // Clearing the list means a second stop(), such as the destructor after close(), joins nothing.
  for (auto& t : threads_) t.join();
  threads_.clear();
}

void WorkerPool::submit(Task task) {
  // Notified under the lock: once stop() has taken it, no submitter is still touching the
  // condition variable, so the pool may be destroyed as soon as stop() returns.
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  queue_.push_back(std::move(task));
  wake_.notify_one();
}

void WorkerPool::run() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Reached with a task still queued, the thread keeps working even while stopping; it exits
      // only when stopping and the queue is empty.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      task();
    } catch (const std::exception& e) {
      log::error(log::kApp, std::string("A background task failed: ") + e.what());
    } catch (...) {
      log::error(log::kApp, "A background task failed");
    }
  }
}

SerialExecutor::SerialExecutor(std::string name) : pool_(1, std::move(name)) {
  std::promise<std::thread::id> id;
  // The constructor waits here until the pool thread reports its id, so is_current() is right from
  // the first call, and the reference to the local promise stays valid.
  pool_.submit([&id] { id.set_value(std::this_thread::get_id()); });
  thread_id_ = id.get_future().get();
}

SerialExecutor::~SerialExecutor() = default;

void SerialExecutor::post(Task task) { pool_.submit(std::move(task)); }

bool SerialExecutor::is_current() const { return std::this_thread::get_id() == thread_id_; }

void SerialExecutor::serve_until_done(Task work) { work(); }

void SerialExecutor::close() { pool_.stop(); }

// Only the first 15 characters are kept for the thread name.
DelayedTasks::DelayedTasks(std::string name) : name_(name.substr(0, 15)) {}

DelayedTasks::~DelayedTasks() { stop(); }

void DelayedTasks::post_after(std::chrono::milliseconds delay, Task task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    due_.emplace(Clock::now() + delay, std::move(task));
    // The thread is started by the first task; a runner that never gets a task has no thread to
    // join.
    if (!thread_.joinable()) {
      thread_ = std::thread([this] {
        name_this_thread(name_);
        run();
      });
    }
    wake_.notify_one();  // under the lock, as in WorkerPool::submit
  }
}

void DelayedTasks::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Tasks not yet due are thrown away, not run.
    due_.clear();
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void DelayedTasks::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (due_.empty()) {
      // A spurious wake just goes round the loop again.
      wake_.wait(lock);
      continue;
    }
    // The multimap is ordered by due time, so the first entry is due soonest; entries with equal
    // times keep the order they were posted in.
    auto next = due_.begin();
    if (Clock::now() < next->first) {
      // A copy: stop() may free the entry while this thread waits, and the wait reads its deadline
      // again when it wakes.
      const auto deadline = next->first;
      wake_.wait_until(lock, deadline);
      continue;
    }
    Task task = std::move(next->second);
    due_.erase(next);
    // The lock is released while the task runs, so a task may itself call post_after().
    lock.unlock();
    try {
      task();
    } catch (...) {
      log::error(log::kApp, "A delayed task failed");
    }
    lock.lock();
  }
}

}  // namespace orvane
