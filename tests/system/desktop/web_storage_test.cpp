// Readying the web views' storage folders: the one-time move of an earlier version's page state
// keeps everything when it can't be done, and touches nothing when the new folder is in use.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/logging.h"
#include "hosts/gtk/web_storage.h"
#include "support/temp_dir.h"

namespace orvane::desktop {
namespace {

namespace fs = std::filesystem;

unsigned mode_of(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

struct Case {
  const char* name;
  bool new_folder_in_use;    // an earlier start of this version already made it
  bool data_folder_missing;  // the rename has nowhere to go
  bool moved;
};

TEST(WebStorage, FormerPageStateIsMovedOnceAndKeptWhenItCannotBe) {
  const Case cases[] = {
      {"first start after the update", false, false, true},
      {"the new folder is already in use", true, false, false},
      {"the move fails", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir home;
    FormerWebStorage former{home / "share/orvane", home / "cache/orvane"};
    test::write_file(former.data / "localstorage/orvane_app_0.localstorage", "page state");
    test::write_file(former.cache / "WebKitCache/salt", "cache");
    fs::permissions(former.data, fs::perms(0755));
    auto app_data = home / "share/online.orvanehq.desktop";
    if (!c.data_folder_missing) fs::create_directories(app_data);
    auto folders = web_storage_folders(app_data);
    if (c.new_folder_in_use) {
      test::write_file(folders.data / "localstorage/orvane_app_0.localstorage", "newer state");
      fs::permissions(folders.data, fs::perms(0700));
    }

    log::Capture log;
    prepare_web_storage(folders, former);

    auto saved = test::read_file(folders.data / "localstorage/orvane_app_0.localstorage");
    EXPECT_EQ(saved, c.moved ? "page state" : c.new_folder_in_use ? "newer state" : "");
    EXPECT_EQ(fs::exists(former.data), !c.moved) << "the former state must go only by being moved";
    EXPECT_EQ(fs::exists(former.cache), !c.moved) << "the former cache must go only with a move";
    int warnings = 0;
    for (const auto& record : log.records()) warnings += record.level == log::Level::Warn;
    EXPECT_EQ(warnings, c.data_folder_missing ? 1 : 0);
    for (const auto& folder : {folders.data, folders.cache}) EXPECT_EQ(mode_of(folder), 0700u) << folder;
  }
}

}  // namespace
}  // namespace orvane::desktop
