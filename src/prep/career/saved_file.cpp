#include "prep/career/saved_file.h"

#include "core/files.h"
#include "core/ids.h"

namespace orvane::prep {

Result<std::uint64_t> save_user_file(const std::filesystem::path& path, std::string_view bytes) {
  // A temporary name of its own, so two saves to one file never share it.
  auto temp = path;
  temp += "." + new_id() + ".part";
  if (auto written = files::write_atomically(path, temp, bytes); !written) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return fail("Could not save the file: " + written.error().detail());
  }
  return bytes.size();
}

}  // namespace orvane::prep
