#pragma once
// Starts one of our programs for a test, reads its stdout until a ready line, and ends it
// (SIGTERM, then SIGKILL) when the object goes away. The program is killed as well when the thread
// that started it ends without doing so (a crashed test), so create it on the test's main thread.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane::test {

class ChildProcess {
 public:
  // env entries replace or add to the test's own environment.
  ChildProcess(std::string program, std::vector<std::string> args, std::map<std::string, std::string> env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The first stdout line that starts with prefix, or nullopt after the timeout or when the
  // program ended first. Lines before it are kept in output().
  std::optional<std::string> wait_for_line(const std::string& prefix,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Waits for the exit; the exit code, or nullopt on timeout (the process is then killed).
  std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  void terminate();
  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int stdout_fd_ = -1;
  std::string buffer_;
  std::string output_;
  std::optional<int> exit_code_;
};

// build/bin/<name>, found next to the running test binary.
std::string program_path(const std::string& name);

}  // namespace orvane::test
