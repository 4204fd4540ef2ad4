#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/files.h"
#include "support/temp_dir.h"

using namespace orvane;

TEST(Files, AtomicWriteReplacesTheTargetAndLeavesNoTemp) {
  test::TempDir dir;
  auto target = dir / "nested" / "a.json";
  ASSERT_TRUE(files::write_atomically(target, dir / "nested" / "a.json.tmp", "one"));
  ASSERT_TRUE(files::write_atomically(target, dir / "nested" / "a.json.tmp", "two"));
  EXPECT_EQ(test::read_file(target), "two");
  EXPECT_FALSE(std::filesystem::exists(dir / "nested" / "a.json.tmp"));
}

TEST(Files, FailedWriteKeepsTheOldFileAndReportsAFileError) {
  test::TempDir dir;
  auto target = dir / "a.json";
  test::write_file(target, "old");
  // A temp path inside a missing folder can't be created.
  auto result = files::write_atomically(target, dir / "missing" / "a.json.tmp", "new");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), Error::Kind::File);
  EXPECT_EQ(test::read_file(target), "old");
}
