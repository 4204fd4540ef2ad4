#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace orvane::test {

// A fresh folder under the system temp folder, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A new, uniquely named folder under the system temp folder (per OS: temp_folder_*.cpp).
// Throws when none can be made.
std::filesystem::path make_temp_folder();

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view content);
// The permission bits (e.g. 0600) of a file or folder, following links.
unsigned mode_of(const std::filesystem::path& path);

}  // namespace orvane::test
