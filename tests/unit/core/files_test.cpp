#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <functional>
#include <set>
#include <thread>

#include "core/files.h"
#include "support/temp_dir.h"

using namespace orvane;
namespace fs = std::filesystem;

namespace {

unsigned mode_of(const fs::path& path) {
  return static_cast<unsigned>(fs::symlink_status(path).permissions() & fs::perms::all);
}

// Files and folders are created the way a user's usual umask (022) would leave them: readable by all.
class PrivateFiles : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = ::umask(022); }
  void TearDown() override { ::umask(previous_); }
  void loose_file(const fs::path& path, std::string_view text = "x") {
    test::write_file(path, text);
    fs::permissions(path, fs::perms(0644));
  }

  test::TempDir dir_;

 private:
  mode_t previous_ = 0;
};

}  // namespace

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

// Each failing step reports its own cause, not an errno left over from an earlier call.
TEST(Files, FailedWriteNamesTheStepsRealCause) {
  test::TempDir dir;
  test::write_file(dir / "plain-file", "not a folder");
  struct Case {
    const char* name;
    fs::path target;
    fs::path temp;
    const char* message;
  };
  const std::vector<Case> cases = {
      // Writes to /dev/full fail with ENOSPC, as on a full disk.
      {"the data can't be written", dir / "a.json", "/dev/full", "File error: No space left on device"},
      {"the folder is a file", dir / "plain-file" / "a.json", dir / "plain-file" / "a.json.tmp",
       "File error: Not a directory"},
      {"the target is a folder", dir / "folder", dir / "folder.tmp", "File error: Is a directory"},
  };
  test::write_file(dir / "a.json", "old");
  test::write_file(dir / "folder" / "inside", "kept");
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = files::write_atomically(c.target, c.temp, "new");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), c.message);
  }
  EXPECT_EQ(test::read_file(dir / "a.json"), "old");
  EXPECT_EQ(test::read_file(dir / "folder" / "inside"), "kept");
}

TEST(Files, ReadAtMostGivesTheBytesUpToTheLimitAndNoneBeyond) {
  test::TempDir dir;
  test::write_file(dir / "empty", "");
  test::write_file(dir / "exact", "12345");
  test::write_file(dir / "over", "123456");
  EXPECT_EQ(files::read_at_most(dir / "empty", 5).value(), "");
  EXPECT_EQ(files::read_at_most(dir / "exact", 5).value(), "12345");
  EXPECT_EQ(files::read_at_most(dir / "over", 5).value(), std::nullopt);
  auto missing = files::read_at_most(dir / "missing", 5);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind(), Error::Kind::File);
}

// A file that keeps growing while it is read: a pipe whose writer would go on well past the limit.
// The read gives up just past the limit, which ends the writer's stream early.
TEST(Files, ReadAtMostStopsReadingJustPastTheLimit) {
  test::TempDir dir;
  const auto fifo = dir / "growing.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  constexpr std::size_t kLimit = 1 << 20;
  constexpr std::size_t kOffered = 4 * kLimit;
  // The writer learns that the reader has gone from EPIPE instead of being killed by SIGPIPE.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);

  std::size_t written = 0;
  std::thread writer([&] {
    int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    const std::string chunk(64 * 1024, 'g');
    while (written < kOffered) {
      ssize_t n = ::write(fd, chunk.data(), chunk.size());
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  auto read = files::read_at_most(fifo, kLimit);
  // Lets a writer still waiting for a reader (the read failed to open the pipe) go on, and fail.
  if (int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK); fd >= 0) ::close(fd);
  writer.join();
  ::sigaction(SIGPIPE, &previous, nullptr);

  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(*read, std::nullopt);
  // What the pipe and the last chunk held may have been written beyond what was read, no more.
  EXPECT_LT(written, 2 * kLimit);
}

TEST_F(PrivateFiles, AtomicWriteCreatesOwnerOnlyFoldersAndFiles) {
  auto target = dir_ / "new" / "deeper" / "a.json";
  ASSERT_TRUE(files::write_atomically(target, dir_ / "new" / "deeper" / "a.json.tmp", "one"));
  EXPECT_EQ(mode_of(dir_ / "new"), 0700u);
  EXPECT_EQ(mode_of(dir_ / "new" / "deeper"), 0700u);
  EXPECT_EQ(mode_of(target), 0600u);

  // A temp left readable by an earlier failed save doesn't pass its mode on.
  loose_file(dir_ / "b.json.tmp");
  ASSERT_TRUE(files::write_atomically(dir_ / "b.json", dir_ / "b.json.tmp", "two"));
  EXPECT_EQ(mode_of(dir_ / "b.json"), 0600u);
  EXPECT_EQ(test::read_file(dir_ / "b.json"), "two");
}

TEST_F(PrivateFiles, FoldersAreCreatedOwnerOnlyAndExistingOnesKeepTheirMode) {
  fs::create_directory(dir_ / "shared");
  fs::permissions(dir_ / "shared", fs::perms(0755));
  ASSERT_TRUE(files::create_private_folders(dir_ / "shared" / "a" / "b"));
  EXPECT_EQ(mode_of(dir_ / "shared"), 0755u);
  EXPECT_EQ(mode_of(dir_ / "shared" / "a"), 0700u);
  EXPECT_EQ(mode_of(dir_ / "shared" / "a" / "b"), 0700u);
  EXPECT_TRUE(files::create_private_folders(dir_ / "shared" / "a" / "b")) << "an existing folder is fine";

  loose_file(dir_ / "file");
  auto blocked = files::create_private_folders(dir_ / "file" / "sub");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().message(), "File error: Not a directory");
}

TEST_F(PrivateFiles, EnsurePrivateFileCreatesOrTightensWithoutTouchingContent) {
  ASSERT_TRUE(files::ensure_private_file(dir_ / "new.db"));
  EXPECT_EQ(mode_of(dir_ / "new.db"), 0600u);
  EXPECT_EQ(fs::file_size(dir_ / "new.db"), 0u);

  loose_file(dir_ / "old.db", "content");
  ASSERT_TRUE(files::ensure_private_file(dir_ / "old.db"));
  EXPECT_EQ(mode_of(dir_ / "old.db"), 0600u);
  EXPECT_EQ(test::read_file(dir_ / "old.db"), "content");

  fs::permissions(dir_ / "old.db", fs::perms(0400));
  ASSERT_TRUE(files::ensure_private_file(dir_ / "old.db")) << "a read-only file is private already";
  EXPECT_EQ(mode_of(dir_ / "old.db"), 0400u);
}

TEST_F(PrivateFiles, RestrictToOwnerTightensTheTreeButNotWhatLinksPointAt) {
  auto root = dir_ / "data";
  fs::create_directories(root / "logs");
  fs::permissions(root, fs::perms(0755));
  fs::permissions(root / "logs", fs::perms(0775));
  loose_file(root / "settings.json");
  loose_file(root / "logs" / "orvane.log");
  test::write_file(root / "already.db", "x");
  fs::permissions(root / "already.db", fs::perms(0600));
  loose_file(dir_ / "outside.txt");
  fs::create_symlink(dir_ / "outside.txt", root / "link.txt");
  fs::create_directory_symlink(dir_.path(), root / "link-folder");

  auto result = files::restrict_to_owner(root);
  EXPECT_TRUE(result.failures.empty());
  std::set<fs::path> changed(result.changed.begin(), result.changed.end());
  EXPECT_EQ(changed, (std::set<fs::path>{root, root / "logs", root / "settings.json", root / "logs" / "orvane.log"}));
  EXPECT_EQ(mode_of(root), 0700u);
  EXPECT_EQ(mode_of(root / "logs"), 0700u);
  EXPECT_EQ(mode_of(root / "settings.json"), 0600u);
  EXPECT_EQ(mode_of(root / "logs" / "orvane.log"), 0600u);
  EXPECT_EQ(mode_of(dir_ / "outside.txt"), 0644u);

  EXPECT_TRUE(files::restrict_to_owner(root).changed.empty()) << "a second pass finds nothing to do";
  EXPECT_TRUE(files::restrict_to_owner(dir_ / "missing").failures.empty()) << "a missing folder is no failure";
}

TEST(Files, PathToUtf8KeepsUtf8AndReplacesEachBrokenSequenceOnce) {
  const std::string r = "\xEF\xBF\xBD";
  EXPECT_EQ(files::path_to_utf8(fs::path("/home/\xC3\xA9/cv.pdf")), "/home/\xC3\xA9/cv.pdf");
  // A name cut inside a character shows one replacement, not one per byte.
  EXPECT_EQ(files::path_to_utf8(fs::path("cv \xE2\x82.pdf")), "cv " + r + ".pdf");
  EXPECT_EQ(files::path_to_utf8(fs::path("\xFF\xFE")), r + r);
}

// C libraries get a file's own name: a name that is not UTF-8 still opens, and a name a page sends
// in UTF-8 comes back unchanged.
TEST(Files, PathsForCLibrariesKeepTheNameExactly) {
  test::TempDir dir;
  for (const std::string name : {"cv.pdf", "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC.txt", "broken \xFF\xFE.txt"}) {
    const fs::path path = dir.path() / files::path_from_utf8(name);
    EXPECT_EQ(files::path_for_c(path.filename()), name);
    test::write_file(path, name);
    auto read = files::read_all(path);
    ASSERT_TRUE(read) << read.error().detail();
    EXPECT_EQ(*read, name);
  }
}
