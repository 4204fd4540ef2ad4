#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "core/app_identity.h"
#include "platform/folders.h"

namespace orvane::platform {
namespace {

std::filesystem::path home_folder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path xdg_or(const char* variable, const std::filesystem::path& fallback) {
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
  return AppFolders{data_root / id, state_root / id / "logs"};
}

}  // namespace orvane::platform
