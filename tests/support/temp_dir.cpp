/*
 * Implements TempDir's make-then-remove lifetime, plus whole-file read and write helpers and a
 * permission-bit reader for tests.
 */
#include "temp_dir.h"

#include <fstream>
#include <sstream>

namespace orvane::test {

TempDir::TempDir() : path_(make_temp_folder()) {}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path& path, std::string_view content) {
  // Creates missing parent folders first, so nested paths can be written straight away.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
}

unsigned mode_of(const std::filesystem::path& path) {
  // Masking with perms::all keeps only the nine rwx bits, e.g. 0600.
  return static_cast<unsigned>(std::filesystem::status(path).permissions() & std::filesystem::perms::all);
}

}  // namespace orvane::test
