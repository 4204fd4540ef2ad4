// The app's folders under the user's known folders: data in the roaming application data
// (FOLDERID_RoamingAppData), logs in the local one (FOLDERID_LocalAppData).
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/app_identity.h"
#include "core/files.h"
#include "core/logging.h"
#include "platform/folders.h"

namespace orvane::platform {
namespace {

std::filesystem::path known_folder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::filesystem::path out;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path) out = path;
  CoTaskMemFree(path);
  return out;
}

}  // namespace

Result<AppFolders> resolve_app_folders() {
  auto roaming = known_folder(FOLDERID_RoamingAppData);
  auto local = known_folder(FOLDERID_LocalAppData);
  if (roaming.empty() || local.empty()) return fail(Error::file("the application data folders of this user are unknown"));
  std::string id(app::kIdentifier);
  return AppFolders{roaming / id, local / id / "logs"};
}

void make_app_folders_private(const AppFolders& folders) {
  if (auto made = files::create_private_folders(folders.data); !made)
    log::warn(log::kApp,
              fmt::format("Could not create {}: {}", files::path_to_utf8(folders.data), made.error().detail()));

  std::vector<std::string> changed, failures;
  // The logs live in the app's own folder under the local application data; that one is ours too.
  for (const auto& root : {folders.data, folders.logs.parent_path()}) {
    auto tightened = files::restrict_to_owner(root);
    for (auto& path : tightened.changed) changed.push_back(files::path_to_utf8(path));
    failures.insert(failures.end(), tightened.failures.begin(), tightened.failures.end());
  }
  if (!changed.empty()) log::info(log::kApp, fmt::format("Made private to this user: {}", fmt::join(changed, ", ")));
  if (!failures.empty())
    log::warn(log::kApp, fmt::format("Could not make private to this user: {}", fmt::join(failures, "; ")));
}

}  // namespace orvane::platform
