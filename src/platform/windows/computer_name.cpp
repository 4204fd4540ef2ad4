// The computer's name from the environment variable COMPUTERNAME, as Windows sets it for every
// process.
#include <windows.h>

#include "platform/computer_name.h"
#include "platform/windows/win_text.h"

namespace orvane::platform {

std::optional<std::string> computer_name() {
  wchar_t buffer[512];
  DWORD n = GetEnvironmentVariableW(L"COMPUTERNAME", buffer, 512);
  if (n == 0 || n >= 512) return std::nullopt;
  // A name with a lone surrogate is no valid Unicode.
  for (DWORD i = 0; i < n; ++i) {
    wchar_t c = buffer[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= n || buffer[i + 1] < 0xDC00 || buffer[i + 1] > 0xDFFF) return std::nullopt;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return std::nullopt;
    }
  }
  return win::utf8(std::wstring_view(buffer, n));
}

}  // namespace orvane::platform
