/*
 * Keeps the running copy's address in a file in the data folder. Saving writes it through a
 * temporary file in the same folder, reading is capped at kLongestAddress bytes, and forgetting
 * deletes the file.
 */
#include "hosts/browser/running_address.h"

#include <system_error>

#include "core/files.h"

namespace orvane::browser_host {
namespace {

constexpr std::size_t kLongestAddress = 256;

std::filesystem::path address_file(const std::filesystem::path& data_folder) {
  return data_folder / "browser-host.address";
}

}  // namespace

Status save_running_address(const std::filesystem::path& data_folder, std::string_view address) {
  return files::write_atomically(address_file(data_folder), data_folder / "browser-host.address.tmp", address);
}

std::optional<std::string> running_address(const std::filesystem::path& data_folder) {
  auto text = files::read_at_most(address_file(data_folder), kLongestAddress);
  if (!text || !*text || (*text)->rfind("http://127.0.0.1:", 0) != 0) return std::nullopt;
  return **text;
}

void forget_running_address(const std::filesystem::path& data_folder) {
  std::error_code ignored;
  // Errors are ignored; a file that is already gone leaves nothing to forget.
  std::filesystem::remove(address_file(data_folder), ignored);
}

}  // namespace orvane::browser_host
