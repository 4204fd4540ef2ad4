// Programs a test starts end with the test program, also when it dies without stopping them.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "standin_process.h"

namespace orvane::test {
namespace {

// A test that crashes or stops on a sanitizer report leaves its stand-in behind otherwise: the
// stand-in keeps the test's output open and CTest waits for it until the time limit.
TEST(ChildProcess, EndsWhenTheTestProgramThatStartedItDies) {
  // The orphaned stand-in comes back to this process, which can then see how it ended.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int pid_pipe[2];
  ASSERT_EQ(pipe(pid_pipe), 0);
  const pid_t test_program = fork();
  ASSERT_GE(test_program, 0);
  if (test_program == 0) {
    close(pid_pipe[0]);
    StandinProcess standin;
    const pid_t pid = standin.ok() ? standin.pid() : -1;
    const bool sent = write(pid_pipe[1], &pid, sizeof pid) == sizeof pid;
    _exit(sent ? 0 : 1);  // as a crash would: no destructor stops the stand-in
  }
  close(pid_pipe[1]);
  pid_t standin = -1;
  const bool received = read(pid_pipe[0], &standin, sizeof standin) == sizeof standin;
  close(pid_pipe[0]);
  waitpid(test_program, nullptr, 0);

  int status = 0;
  pid_t ended = 0;
  if (received && standin > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((ended = waitpid(standin, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
      kill(standin, SIGKILL);
      waitpid(standin, nullptr, 0);
    }
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);

  ASSERT_TRUE(received && standin > 0) << "the stand-in did not start";
  EXPECT_EQ(ended, standin) << "the stand-in outlived the test program that started it";
  EXPECT_TRUE(WIFSIGNALED(status)) << status;
}

}  // namespace
}  // namespace orvane::test
