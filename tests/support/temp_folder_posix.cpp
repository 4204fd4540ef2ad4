/*
 * Makes the unique test folder on POSIX with mkdtemp.
 */
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "temp_dir.h"

namespace orvane::test {

std::filesystem::path make_temp_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
  // mkdtemp replaces the six X's inside the buffer, so pattern then names the created folder.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace orvane::test
