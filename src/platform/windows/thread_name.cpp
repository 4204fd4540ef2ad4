// Windows thread names: SetThreadDescription, looked up at run time since Windows versions before
// 10 (1607) lack it; there names are simply not shown.
#include <windows.h>

#include "core/thread_name.h"
#include "platform/windows/win_text.h"

namespace orvane {

void name_this_thread(std::string_view name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto set_description = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (!set_description) return;
  set_description(GetCurrentThread(), platform::win::wide(name).c_str());
}

}  // namespace orvane
