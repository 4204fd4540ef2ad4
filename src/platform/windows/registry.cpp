/*
 * Reads string values from the local machine's registry and derives the Windows build and product
 * name from the CurrentVersion key.
 */
#include "platform/windows/registry.h"

#include <windows.h>

#include <charconv>
#include <vector>

#include "core/text.h"
#include "platform/windows/win_text.h"

namespace orvane::platform::win {
namespace {
constexpr const wchar_t* kCurrentVersion = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
}

std::optional<std::string> machine_string(const wchar_t* key, const wchar_t* value) {
  DWORD size = 0;
  // The 64-bit view whatever the process: the values describe the system.
  constexpr DWORD kFlags = RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, value, kFlags, nullptr, nullptr, &size) != ERROR_SUCCESS || size == 0)
    return std::nullopt;
  // The size is in bytes including the terminator; one extra zeroed wchar_t keeps the text
  // terminated. If the value grew between the two calls, the second fails and the result is none.
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, value, kFlags, nullptr, buffer.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  return utf8(std::wstring_view(buffer.data()));
}

std::optional<std::uint32_t> windows_build() {
  auto text = machine_string(kCurrentVersion, L"CurrentBuildNumber");
  if (!text) return std::nullopt;
  const std::string trimmed = text::trim(*text);
  std::string_view number = trimmed;
  // For " 22631.1 " the trim and cut leave "22631", giving 22631; text with other characters, or a
  // number above 32 bits, gives none.
  number = number.substr(0, number.find('.'));
  std::uint32_t build = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), build);
  if (error != std::errc() || end != number.data() + number.size() || number.empty()) return std::nullopt;
  return build;
}

std::optional<std::string> windows_product_name() { return machine_string(kCurrentVersion, L"ProductName"); }

}  // namespace orvane::platform::win
