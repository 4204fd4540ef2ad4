/*
 * Lists this process's thread descriptions on Windows. It walks a thread snapshot, keeps threads
 * owned by the current process, and converts each description from UTF-16 to UTF-8.
 * GetThreadDescription is looked up once at run time, and when it can't be found the list is
 * empty.
 */
#include <windows.h>
#include <tlhelp32.h>

#include "thread_names.h"

namespace orvane::test {

std::vector<std::string> thread_names() {
  using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  static const auto get = reinterpret_cast<GetDescription>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  std::vector<std::string> names;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (!get || snapshot == INVALID_HANDLE_VALUE) return names;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    // A thread snapshot covers threads of every process, hence the owner check.
    if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    // Threads that can't be opened, or that have no description, are left out.
    if (!thread) continue;
    PWSTR description = nullptr;
    if (SUCCEEDED(get(thread, &description)) && description) {
      // The first call only sizes the output, counting the terminating null; n - 1 drops it, e.g.
      // a 5-character name gives n = 6 and a string of 5.
      int n = WideCharToMultiByte(CP_UTF8, 0, description, -1, nullptr, 0, nullptr, nullptr);
      std::string name(n > 0 ? static_cast<std::size_t>(n - 1) : 0, '\0');
      if (n > 1) WideCharToMultiByte(CP_UTF8, 0, description, -1, name.data(), n, nullptr, nullptr);
      names.push_back(name);
      // The description buffer comes from the system and is released with LocalFree.
      LocalFree(description);
    }
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return names;
}

}  // namespace orvane::test
