#pragma once
// Runs a test under a comma-decimal C locale, as the desktop toolkit leaves the process for a
// German user, and puts the previous locale back afterwards. scripts/bootstrap generates it.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace orvane::test {

class CommaDecimalLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::setlocale(LC_ALL, nullptr);
    // The German locale by its POSIX name, or by the names the Windows C runtime knows.
    bool set = false;
    for (const char* name : {"de_DE.UTF-8", "de-DE", "German_Germany.1252"})
      if (std::setlocale(LC_ALL, name)) {
        set = true;
        break;
      }
    ASSERT_TRUE(set) << "the de_DE.UTF-8 locale is missing; run scripts/bootstrap";
    // Proves the fault would show: in this locale the C library reads "0.5" as 0.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  }
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

}  // namespace orvane::test
