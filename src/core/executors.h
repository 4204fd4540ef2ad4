#pragma once
// Where work runs: the main thread (window operations, "main" commands) and the worker pool
// ("pool" commands, network, audio and file work). Both are thread-safe to post to.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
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
};

// A fixed set of threads taking tasks in order. Destruction finishes queued tasks, then joins.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads, std::string name = "orvane-pool");
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  void submit(Task task);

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

 private:
  WorkerPool pool_;
  std::thread::id thread_id_;
};

}  // namespace orvane
