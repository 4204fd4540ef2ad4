#include <windows.h>

#include <stdexcept>
#include <string>

#include "temp_dir.h"

namespace orvane::test {

// A random name, created with CreateDirectoryW, which fails when the name is taken.
std::filesystem::path make_temp_folder() {
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    auto name = L"orvane-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(static_cast<unsigned long long>(now.QuadPart) % 1000000007ULL);
    auto path = base / name;
    if (CreateDirectoryW(path.c_str(), nullptr)) return path;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("CreateDirectoryW failed");
}

}  // namespace orvane::test
