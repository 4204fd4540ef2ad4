/*
 * Works out where the app keeps its data and its logs from HOME (or the password database) and the
 * XDG data and state variables, then creates the data folder and passes it and the app's state
 * folder to files::restrict_to_owner. resolve_app_folders only computes paths;
 * make_app_folders_private touches the disk and reports every problem as a log line instead of
 * returning it.
 */
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/app_identity.h"
#include "core/files.h"
#include "core/logging.h"
#include "platform/folders.h"

namespace orvane::platform {
namespace {

std::filesystem::path home_folder() {
  // An unset or empty HOME falls through to the password entry of the real user id.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  // An empty path here makes resolve_app_folders fail.
  return {};
}

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path xdg_or(const char* variable, const std::filesystem::path& fallback) {
  // A relative or empty value counts as unset, e.g. XDG_STATE_HOME=state gives the fallback
  // /home/u/.local/state.
  if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
  return fallback;
}

}  // namespace

Result<AppFolders> resolve_app_folders() {
  auto home = home_folder();
  if (home.empty()) return fail(Error::file("the home folder of this user is unknown"));
  auto data_root = xdg_or("XDG_DATA_HOME", home / ".local" / "share");
  auto state_root = xdg_or("XDG_STATE_HOME", home / ".local" / "state");
  std::string id(app::kIdentifier);
  // With no XDG variables and HOME=/home/u, data is /home/u/.local/share/<identifier> and logs
  // /home/u/.local/state/<identifier>/logs; the logs folder is not created here.
  return AppFolders{data_root / id, state_root / id / "logs"};
}

void make_app_folders_private(const AppFolders& folders) {
  // Only the data folder is created here; a failure is logged and the tightening below still runs.
  if (auto made = files::create_private_folders(folders.data); !made)
    log::warn(log::kApp, fmt::format("Could not create {}: {}", folders.data.string(), made.error().detail()));

  std::vector<std::string> changed, failures;
  // The logs live in the app's own folder under the state folder; that one is ours as well.
  for (const auto& root : {folders.data, folders.logs.parent_path()}) {
    // Results of both roots are gathered so that one info line and one warning line sum them up.
    auto tightened = files::restrict_to_owner(root);
    for (auto& path : tightened.changed) changed.push_back(path.string());
    failures.insert(failures.end(), tightened.failures.begin(), tightened.failures.end());
  }
  if (!changed.empty()) log::info(log::kApp, fmt::format("Made private to this user: {}", fmt::join(changed, ", ")));
  if (!failures.empty())
    log::warn(log::kApp, fmt::format("Could not make private to this user: {}", fmt::join(failures, "; ")));
}

}  // namespace orvane::platform
