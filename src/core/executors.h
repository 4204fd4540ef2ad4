#pragma once
// Where work runs: the main thread (window operations, "main" commands), the worker pool ("pool"
// commands, network, audio and file work) and delayed one-off tasks (start-up notices). All are
// thread-safe to post to; each guards its queue with its own mutex, held only to queue or take.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvane {

using Task = std::function<void()>;

// The thread that owns windows. The desktop host posts into the GTK loop; other hosts and tests
// use a SerialExecutor.
class MainThread {
 public:
  virtual ~MainThread() = default;
  virtual void post(Task task) = 0;
  virtual bool is_current() const = 0;
  // Runs `work` to its end while tasks posted here keep running, for waits at exit (joining the
  // pool) whose tasks may themselves wait for this thread. Called on the thread that would
  // otherwise block: the main thread itself in the desktop host, any other in the browser host.
  virtual void serve_until_done(Task work) = 0;
  // At exit, once nothing waits for its tasks any more: no task runs after close() returns, and
  // later posts are dropped. Tasks still queued may run first or be dropped.
  virtual void close() = 0;
};

// A fixed set of threads taking tasks in order.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads, std::string name = "orvane-pool");
  ~WorkerPool();  // stop()
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Dropped once stop() has begun.
  void submit(Task task);
  // Finishes the queued tasks and joins the threads. Call from one thread, not from a task.
  void stop();

 private:
  void run();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// One thread running tasks in order: the "main thread" where no GUI loop exists.
class SerialExecutor final : public MainThread {
 public:
  explicit SerialExecutor(std::string name = "orvane-main");
  ~SerialExecutor() override;
  void post(Task task) override;
  bool is_current() const override;
  // Its thread runs on by itself, so the work simply runs on the caller's thread.
  void serve_until_done(Task work) override;
  // Runs what is queued, then joins its thread.
  void close() override;

 private:
  WorkerPool pool_;
  std::thread::id thread_id_;
};

// Runs each task once after its delay, on a thread of its own started with the first task.
// stop() drops the tasks not yet due and joins, so none runs after it returns.
class DelayedTasks {
 public:
  explicit DelayedTasks(std::string name);
  ~DelayedTasks();  // stop()
  DelayedTasks(const DelayedTasks&) = delete;
  DelayedTasks& operator=(const DelayedTasks&) = delete;
  // Dropped once stop() has begun.
  void post_after(std::chrono::milliseconds delay, Task task);
  void stop();

 private:
  using Clock = std::chrono::steady_clock;
  void run();
  std::string name_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::multimap<Clock::time_point, Task> due_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace orvane
