/*
 * Lists thread names on Linux by reading the comm file of each thread under /proc/self/task.
 */
#include <dirent.h>

#include <fstream>

#include "thread_names.h"

namespace orvane::test {

std::vector<std::string> thread_names() {
  std::vector<std::string> names;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir)) {
      // Skips "." and ".."; an unreadable comm still adds an empty name for that thread.
      if (e->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
      std::string name;
      std::getline(comm, name);
      names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

}  // namespace orvane::test
