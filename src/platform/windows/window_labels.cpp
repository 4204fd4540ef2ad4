/*
 * Keeps one process-wide map from window label to native handle behind a single mutex; a null
 * handle removes the label.
 */
#include "platform/windows/window_labels.h"

#include <map>
#include <mutex>
#include <string>

namespace orvane::platform::win {
namespace {

std::mutex mutex;
// std::less<> lets find take the string_view without building a std::string.
std::map<std::string, HWND, std::less<>> windows;

}  // namespace

void set_window_for_label(std::string_view label, HWND window) {
  std::lock_guard lock(mutex);
  if (window)
    windows.insert_or_assign(std::string(label), window);
  else if (auto found = windows.find(label); found != windows.end())
    windows.erase(found);
}

HWND window_for_label(std::string_view label) {
  std::lock_guard lock(mutex);
  auto found = windows.find(label);
  return found == windows.end() ? nullptr : found->second;
}

}  // namespace orvane::platform::win
