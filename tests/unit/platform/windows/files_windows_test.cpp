#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>

#include <cstdio>
#include <set>

#include "core/files.h"
#include "platform/windows/owner_only.h"
#include "support/temp_dir.h"
#include "under_wine.h"

using namespace orvane;
namespace fs = std::filesystem;

namespace {

bool owner_only(const fs::path& path) {
  DWORD error = 0;
  bool result = platform::win::is_owner_only(path, error);
  EXPECT_EQ(error, 0u) << path;
  return result;
}

// Everyone may read it: the loose kind of file an unpacked backup leaves.
void open_to_everyone(const fs::path& path) {
  EXPLICIT_ACCESSW everyone{};
  everyone.grfAccessPermissions = GENERIC_READ;
  everyone.grfAccessMode = GRANT_ACCESS;
  everyone.grfInheritance = NO_INHERITANCE;
  everyone.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
  everyone.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  everyone.Trustee.ptstrName = const_cast<wchar_t*>(L"EVERYONE");
  PACL acl = nullptr;
  ASSERT_EQ(SetEntriesInAclW(1, &everyone, nullptr, &acl), ERROR_SUCCESS);
  std::wstring name = path.native();
  ASSERT_EQ(SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  acl, nullptr),
            ERROR_SUCCESS);
  LocalFree(acl);
  ASSERT_FALSE(owner_only(path)) << path;
}

}  // namespace

TEST(WindowsFiles, AtomicWriteReplacesTheTargetWithAnOwnerOnlyFileAndLeavesNoTemp) {
  test::TempDir dir;
  auto target = dir / "nested" / "settings.json";
  auto temp = dir / "nested" / "settings.json.tmp";
  ASSERT_TRUE(files::write_atomically(target, temp, "one"));
  ASSERT_TRUE(files::write_atomically(target, temp, "two"));
  EXPECT_EQ(test::read_file(target), "two");
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_TRUE(owner_only(target));
  EXPECT_TRUE(owner_only(dir / "nested")) << "a missing folder is created owner-only";
}

// A temp left by a crash is truncated, not appended to, and loses its loose ACL before it becomes
// the target. Wine ignores a new DACL on an existing file, so only Windows shows the second part.
TEST(WindowsFiles, AStaleTempIsReplacedWhole_OnlyRealWindowsShowsItsAclReplaced) {
  test::TempDir dir;
  auto target = dir / "settings.json";
  auto temp = dir / "settings.json.tmp";
  test::write_file(temp, "a stale temp from a crash, longer than the new text");
  open_to_everyone(temp);
  ASSERT_TRUE(files::write_atomically(target, temp, "new"));
  EXPECT_EQ(test::read_file(target), "new");
  if (!test::under_wine()) {
    EXPECT_TRUE(owner_only(target));
  }
}

TEST(WindowsFiles, FailedWriteKeepsTheOldFileAndReportsTheSystemText) {
  test::TempDir dir;
  auto target = dir / "a.json";
  test::write_file(target, "old");
  auto result = files::write_atomically(target, dir / "missing" / "a.json.tmp", "new");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), Error::Kind::File);
  EXPECT_FALSE(result.error().detail().empty());
  EXPECT_EQ(test::read_file(target), "old");
}

TEST(WindowsFiles, NewPrivateFoldersAndFilesAreOwnerOnly) {
  test::TempDir dir;
  ASSERT_TRUE(files::create_private_folders(dir / "data" / "deeper"));
  EXPECT_TRUE(owner_only(dir / "data"));
  EXPECT_TRUE(owner_only(dir / "data" / "deeper"));

  ASSERT_TRUE(files::ensure_private_file(dir / "data" / "new.db"));
  EXPECT_TRUE(fs::is_regular_file(dir / "data" / "new.db"));
  EXPECT_TRUE(owner_only(dir / "data" / "new.db"));
  ASSERT_TRUE(files::ensure_private_file(dir / "data" / "new.db")) << "an existing private file is fine";

  auto file_as_folder = files::create_private_folders(dir / "data" / "new.db");
  ASSERT_FALSE(file_as_folder);
  EXPECT_EQ(file_as_folder.error().kind(), Error::Kind::File);
}

// Existing loose files and folders (an unpacked backup, an older version's) are found and given the
// owner-only ACL; their content stays. Wine accepts the new ACL but keeps the old one, so only
// real Windows shows them private afterwards and nothing left to change on a second pass.
TEST(WindowsFiles, LooseFilesAreFoundAndTightened_OnlyRealWindowsShowsTheNewAcl) {
  test::TempDir dir;
  auto root = dir / "root";
  test::write_file(root / "logs" / "orvane.log", "log");
  open_to_everyone(root);
  open_to_everyone(root / "logs" / "orvane.log");
  ASSERT_TRUE(files::ensure_private_file(root / "already.db"));
  test::write_file(root / "old.db", "kept");
  open_to_everyone(root / "old.db");
  ASSERT_TRUE(files::ensure_private_file(root / "old.db"));
  EXPECT_EQ(test::read_file(root / "old.db"), "kept");

  auto first = files::restrict_to_owner(root);
  EXPECT_TRUE(first.failures.empty()) << first.failures.front();
  std::set<fs::path> changed(first.changed.begin(), first.changed.end());
  EXPECT_TRUE(changed.count(root));
  EXPECT_TRUE(changed.count(root / "logs" / "orvane.log"));
  EXPECT_FALSE(changed.count(root / "already.db"));
  EXPECT_TRUE(files::restrict_to_owner(dir / "missing").failures.empty());
  if (test::under_wine()) return;
  for (auto path : {root, root / "logs", root / "logs" / "orvane.log", root / "already.db", root / "old.db"})
    EXPECT_TRUE(owner_only(path)) << path;
  EXPECT_TRUE(files::restrict_to_owner(root).changed.empty());
}

// The programs run with the UTF-8 code page (their manifest), so C libraries open any file by the
// UTF-8 name path_for_c gives them.
TEST(WindowsFiles, CLibrariesOpenNonAsciiNamesThroughTheUtf8Path) {
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
  test::TempDir dir;
  auto path = dir.path() / fs::path(u8"résumé 日本.txt");
  ASSERT_TRUE(files::write_atomically(path, dir / "tmp", "ünï"));
  std::string name = files::path_for_c(path);
  EXPECT_EQ(files::path_from_utf8(name), path);
  EXPECT_EQ(files::path_to_utf8(path), name);
  std::FILE* in = std::fopen(name.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  char buffer[16] = {};
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, in), 5u);
  std::fclose(in);
  EXPECT_STREQ(buffer, "ünï");
  auto read = files::read_all(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, "ünï");
}
