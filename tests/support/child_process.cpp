/*
 * Runs a program as a child process whose stdout feeds a pipe the test reads. The constructor
 * merges the environment and builds argv and envp before fork, so the child only calls prctl,
 * getppid, dup2, execve and _exit. wait_for_line buffers pipe reads and hands back complete lines,
 * wait polls waitpid and caches the exit code, and terminate sends SIGTERM and then SIGKILL. The
 * destructor terminates the child and then closes the pipe.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace orvane::test {

ChildProcess::ChildProcess(std::string program, std::vector<std::string> args, std::map<std::string, std::string> env) {
  std::map<std::string, std::string> environment;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    auto eq = entry.find('=');
    // An entry without "=" is dropped; later, env values override the inherited ones of the same
    // name.
    if (eq != std::string::npos) environment[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (auto& [k, v] : env) environment[k] = v;
  std::vector<std::string> env_strings;
  for (auto& [k, v] : environment) env_strings.push_back(k + "=" + v);
  // Built before the fork: the child of a threaded test may only make async-signal-safe calls.
  std::vector<char*> argv{program.data()};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  int pipe_fds[2];
  // O_CLOEXEC closes both ends at exec; only the copy dup2 makes on stdout survives, so the child
  // never holds the read end.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Taken before fork so the child can tell whether this process died before the death signal was
  // armed.
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    // A test that crashes or stops on a sanitizer report must not leave the program running:
    // it would keep the test's output open and CTest would wait for it until the time limit.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(pipe_fds[1], STDOUT_FILENO);
    execve(program.c_str(), argv.data(), envp.data());
    // Reached only if execve fails; wait() then reports 127.
    _exit(127);
  }
  pid_ = pid;
  // The parent drops its write end so the child's exit shows as end-of-file in wait_for_line.
  close(pipe_fds[1]);
  stdout_fd_ = pipe_fds[0];
}

ChildProcess::~ChildProcess() {
  terminate();
  if (stdout_fd_ >= 0) close(stdout_fd_);
}

std::optional<std::string> ChildProcess::wait_for_line(const std::string& prefix, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Complete lines already buffered are checked before any new read; a partial line stays in
    // buffer_ until its newline arrives.
    for (auto newline = buffer_.find('\n'); newline != std::string::npos; newline = buffer_.find('\n')) {
      auto line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      output_ += line + "\n";
      if (line.starts_with(prefix)) return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{stdout_fd_, POLLIN, 0};
    // A timeout or interrupted poll goes back to recheck the deadline.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    auto n = read(stdout_fd_, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  // A reaped child can't be waited on again, so the first result is kept.
  if (exit_code_) return exit_code_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Death by signal maps to 128 plus its number, e.g. SIGKILL (9) gives 137.
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exit_code_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

void ChildProcess::terminate() {
  // Nothing to do if no child was started or its exit was already seen.
  if (pid_ <= 0 || exit_code_) return;
  kill(pid_, SIGTERM);
  if (!wait(std::chrono::seconds(5))) {
    kill(pid_, SIGKILL);
    wait(std::chrono::seconds(5));
  }
}

std::string program_path(const std::string& name) {
  // Reads the Linux /proc link to the running executable, so this works on Linux only.
  auto self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path() / name).string();
}

}  // namespace orvane::test
