#pragma once
// Benchmarks write their report to standard output; log lines of the code they run must not land
// in it when the report is machine-readable (--benchmark_format=json).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace bench {

// Standard output set aside while it lives. Runs on the benchmark's thread; no locks.
class QuietStdout {
 public:
  QuietStdout() : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  ~QuietStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_;
};

}  // namespace bench
