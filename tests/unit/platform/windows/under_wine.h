#pragma once
// Whether the tests run under Wine, for the checks only real Windows can pass (Wine's ntdll exports
// its version; Windows' doesn't).
#include <windows.h>

namespace orvane::test {

inline bool under_wine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace orvane::test
