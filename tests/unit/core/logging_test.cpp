#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/logging.h"
#include "support/temp_dir.h"

using namespace orvane;
namespace fs = std::filesystem;

// Points the process-wide logger at a temporary folder for the rest of this test program.
TEST(LogFiles, AreOwnerOnlyFromTheStartAndAfterRotation) {
  mode_t previous = ::umask(022);
  test::TempDir dir;
  // A readable file left by an earlier run is taken back when the logger opens it.
  test::write_file(dir / "earlier" / "orvane.log", "an earlier run\n");
  fs::permissions(dir / "earlier" / "orvane.log", fs::perms(0644));
  ASSERT_TRUE(log::init(dir / "earlier"));
  EXPECT_EQ(test::mode_of(dir / "earlier" / "orvane.log"), 0600u);

  auto logs = dir / "state" / "logs";
  ASSERT_TRUE(log::init(logs));
  EXPECT_EQ(test::mode_of(dir / "state"), 0700u);
  EXPECT_EQ(test::mode_of(logs), 0700u);
  EXPECT_EQ(test::mode_of(logs / "orvane.log"), 0600u);

  // Past the 5 MiB limit: the full file is renamed and a fresh one started.
  const std::string chunk(64 * 1024, 'x');
  ::testing::internal::CaptureStdout();
  for (std::size_t written = 0; written <= log::kMaxFileBytes; written += chunk.size()) log::info(log::kApp, chunk);
  ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(fs::exists(logs / "orvane.1.log"));
  EXPECT_EQ(test::mode_of(logs / "orvane.log"), 0600u);
  EXPECT_EQ(test::mode_of(logs / "orvane.1.log"), 0600u);
  ::umask(previous);
}
