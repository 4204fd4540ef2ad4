#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/termination_signals.h"

using namespace orvane;
using namespace std::chrono_literals;

// Each stop request the OS sends ends a wait with true; release ends one with false, whether it
// comes during the wait or before it.
TEST(TerminationSignals, AStopRequestEndsTheWaitAndSoDoesRelease) {
  auto termination = platform::take_termination_signals();  // before the test starts any thread

  for (int signal : {SIGTERM, SIGINT}) {
    auto waited = std::async(std::launch::async, [&] { return termination->wait(); });
    ::kill(::getpid(), signal);
    ASSERT_EQ(waited.wait_for(10s), std::future_status::ready) << "signal " << signal;
    EXPECT_TRUE(waited.get()) << "signal " << signal;
  }

  auto waited = std::async(std::launch::async, [&] { return termination->wait(); });
  std::this_thread::sleep_for(20ms);
  termination->release();
  ASSERT_EQ(waited.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(waited.get());
  termination->release();
  EXPECT_FALSE(termination->wait()) << "after release a wait ends at once";
}
