#pragma once
// A test fixture with one stand-in service per test suite, reset before each test.
#include <gtest/gtest.h>

#include <memory>

#include "standin_process.h"

namespace orvane::test {

class StandinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { process() = std::make_unique<StandinProcess>(); }
  static void TearDownTestSuite() { process().reset(); }
  void SetUp() override {
    ASSERT_TRUE(process() && process()->ok()) << "the stand-in service did not start";
    process()->reset();
  }
  static StandinProcess& standin() { return *process(); }

 private:
  static std::unique_ptr<StandinProcess>& process() {
    static std::unique_ptr<StandinProcess> p;
    return p;
  }
};

}  // namespace orvane::test
