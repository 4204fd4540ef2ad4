#include "hosts/gtk/web_storage.h"

#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/files.h"
#include "core/logging.h"

namespace orvane::desktop {
namespace fs = std::filesystem;

namespace {

// The program name WebKit named its default folders after.
constexpr const char* kFormerFolderName = "orvane";

// Without following a symbolic link: one of that name is not WebKit's folder.
bool is_real_folder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(path, ec));
}

bool anything_at(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

void create_folder(const fs::path& folder) {
  if (auto made = files::create_private_folders(folder); !made)
    log::warn(log::kApp, fmt::format("Could not create {}: {}", folder.string(), made.error().detail()));
}

// A folder of another owner's making may let others read it; ours keep to this user.
void make_private(const fs::path& folder) {
  auto tightened = files::restrict_to_owner(folder);
  if (!tightened.failures.empty())
    log::warn(log::kApp, fmt::format("Could not make private to this user: {}", fmt::join(tightened.failures, "; ")));
}

// Moves the website data an earlier version left where WebKit puts it by default.
void adopt_former_data(const WebStorageFolders& folders, const FormerWebStorage& former) {
  if (!is_real_folder(former.data) || anything_at(folders.data)) return;
  // One rename: the pages' state is either all in the old place or all in the new one.
  if (std::rename(former.data.c_str(), folders.data.c_str()) != 0) {
    log::warn(log::kApp, fmt::format("Could not move the pages' saved state from {} to {}: {}", former.data.string(),
                                     folders.data.string(), std::strerror(errno)));
    return;
  }
  make_private(folders.data);
  log::info(log::kApp,
            fmt::format("Moved the pages' saved state from {} to {}", former.data.string(), folders.data.string()));
  if (!is_real_folder(former.cache)) return;
  std::error_code ec;
  fs::remove_all(former.cache, ec);
  if (ec) log::warn(log::kApp, fmt::format("Could not remove {}: {}", former.cache.string(), ec.message()));
}

}  // namespace

WebStorageFolders web_storage_folders(const fs::path& app_data) {
  return {app_data / "webkit", app_data / "webkit-cache"};
}

FormerWebStorage former_web_storage() {
  // GLib's idea of the user's folders, which is what WebKit used.
  return {fs::path(g_get_user_data_dir()) / kFormerFolderName, fs::path(g_get_user_cache_dir()) / kFormerFolderName};
}

void prepare_web_storage(const WebStorageFolders& folders, const FormerWebStorage& former) {
  adopt_former_data(folders, former);
  create_folder(folders.data);
  create_folder(folders.cache);
}

}  // namespace orvane::desktop
