/*
 * Checks that new_id gives 1000 distinct lower-case version-4 UUIDs, that now_ms lies within a
 * plausible wall-clock range in milliseconds, and that random_hex_token has 32 characters.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "core/ids.h"

TEST(Ids, NewIdIsALowerCaseVersion4Uuid) {
  // The third group must start with the version digit 4, and the fourth group with one of the
  // variant digits 8, 9, a or b.
  std::regex uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    auto id = orvane::new_id();
    ASSERT_TRUE(std::regex_match(id, uuid)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(Ids, NowMsIsWallClockMilliseconds) {
  auto now = orvane::now_ms();
  EXPECT_GT(now, 1'700'000'000'000);  // after 2023
  EXPECT_LT(now, 4'102'444'800'000);  // before 2100
  EXPECT_EQ(orvane::random_hex_token().size(), 32u);
}
