#include "platform/app_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "core/files.h"

namespace orvane::platform {

InstanceRole claim_app_instance(const std::filesystem::path& data_folder) {
  (void)files::create_private_folders(data_folder);  // a failure shows as the open's below
  // Close-on-exec: the web processes must not inherit the lock, or a leftover one would hold it.
  int fd = open((data_folder / "instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return InstanceRole::First;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return InstanceRole::First;  // held until the process ends
  bool held_elsewhere = errno == EWOULDBLOCK;
  close(fd);
  return held_elsewhere ? InstanceRole::Second : InstanceRole::First;
}

}  // namespace orvane::platform
