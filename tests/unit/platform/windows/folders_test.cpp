#include <gtest/gtest.h>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "core/files.h"
#include "platform/folders.h"
#include "platform/windows/owner_only.h"
#include "support/temp_dir.h"
#include "under_wine.h"

using namespace orvane;
namespace fs = std::filesystem;

namespace {

fs::path known(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  EXPECT_TRUE(SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)));
  fs::path out = path ? path : L"";
  CoTaskMemFree(path);
  return out;
}

}  // namespace

TEST(AppFolders, DataIsUnderRoamingAndLogsUnderLocalApplicationData) {
  auto folders = platform::resolve_app_folders();
  ASSERT_TRUE(folders) << folders.error().message();
  EXPECT_EQ(folders->data, known(FOLDERID_RoamingAppData) / "online.orvanehq.desktop");
  EXPECT_EQ(folders->logs, known(FOLDERID_LocalAppData) / "online.orvanehq.desktop" / "logs");
}

// Start-up makes the data folder if it is missing (owner-only) and takes everyone else's access
// away from both of the app's folders and what is in them; Wine keeps the old ACL of an existing
// file, so only real Windows shows the log folder's files private afterwards.
TEST(AppFolders, StartUpMakesTheDataFolderOwnerOnly_OnlyRealWindowsShowsOldFilesTightened) {
  test::TempDir dir;
  platform::AppFolders folders{dir / "roaming" / "app", dir / "local" / "app" / "logs"};
  test::write_file(folders.logs / "orvane.log", "log");
  platform::make_app_folders_private(folders);
  DWORD error = 0;
  EXPECT_TRUE(platform::win::is_owner_only(folders.data, error)) << error;
  if (test::under_wine()) return;
  for (auto path : {folders.logs.parent_path(), folders.logs, folders.logs / "orvane.log"})
    EXPECT_TRUE(platform::win::is_owner_only(path, error)) << path << " error " << error;
}
