/*
 * Kills other processes of this user that run the same executable and resolve the same data
 * folder. end_stray_processes walks /proc and keeps only numeric entries that are not this
 * process, whose exe link matches ours and whose owner is our user. It then rebuilds each
 * survivor's data folder from its own environment with environment_of and data_folder_of, and
 * sends SIGKILL when that folder matches.
 */
#include "hosts/gtk/stray_processes.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "core/app_identity.h"
#include "core/numbers.h"

namespace orvane::desktop {
namespace {

namespace fs = std::filesystem;

// environ holds NUL-separated KEY=VALUE entries; entries without '=' are skipped and the first of
// duplicate keys is kept. An unreadable file gives an empty map, so HOME then falls back to the
// password entry.
std::map<std::string, std::string> environment_of(const fs::path& proc) {
  std::ifstream in(proc / "environ", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<std::string, std::string> env;
  std::size_t start = 0;
  while (start < all.size()) {
    auto end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    std::string entry = all.substr(start, end - start);
    if (auto eq = entry.find('='); eq != std::string::npos) env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
    start = end + 1;
  }
  return env;
}

// The data folder the other process resolved, by the same rule as platform::resolve_app_folders.
fs::path data_folder_of(const std::map<std::string, std::string>& env, uid_t uid) {
  fs::path home;
  if (auto it = env.find("HOME"); it != env.end() && !it->second.empty())
    home = it->second;
  else if (const passwd* pw = getpwuid(uid); pw && pw->pw_dir)
    home = pw->pw_dir;
  fs::path root = home / ".local" / "share";
  // Only an absolute XDG_DATA_HOME counts; for example HOME=/home/a with no XDG_DATA_HOME gives
  // /home/a/.local/share/ plus the identifier.
  if (auto it = env.find("XDG_DATA_HOME"); it != env.end() && it->second.starts_with('/')) root = it->second;
  return root / std::string(app::kIdentifier);
}

}  // namespace

int end_stray_processes(const fs::path& data_folder) {
  std::error_code ec;
  // Without our own executable path there is nothing to compare, so nothing is ended.
  fs::path self_exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return 0;
  pid_t self = getpid();
  uid_t uid = getuid();
  // Both sides go through weakly_canonical, so symbolic links and "." or ".." parts compare equal
  // even where folders don't exist.
  fs::path wanted = fs::weakly_canonical(data_folder, ec);

  int ended = 0;
  for (auto& entry : fs::directory_iterator("/proc", ec)) {
    auto name = entry.path().filename().string();
    auto number = parse_number<pid_t>(name);
    if (!number) continue;  // not a process folder
    pid_t pid = *number;
    if (pid == self) continue;
    std::error_code link_error;
    if (fs::read_symlink(entry.path() / "exe", link_error) != self_exe || link_error) continue;
    struct stat info {};
    // The owner of /proc/<pid> is the user the process runs as.
    if (stat(entry.path().c_str(), &info) != 0 || info.st_uid != uid) continue;
    std::error_code canon_error;
    if (fs::weakly_canonical(data_folder_of(environment_of(entry.path()), uid), canon_error) != wanted) continue;
    // Only kills that succeed are counted; a process that has already exited just fails here.
    if (kill(pid, SIGKILL) == 0) ++ended;
  }
  return ended;
}

}  // namespace orvane::desktop
