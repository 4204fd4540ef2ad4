/*
 * Keeps one running copy per user: a named mutex tells the first copy from later ones, a later
 * copy can bring the first one's window forward, and leftover copies are ended by running taskkill
 * and reading what it prints.
 */
#include "platform/windows/single_instance.h"

#include <windows.h>

#include "core/text.h"

namespace orvane::platform::win {

InstanceRole claim_single_instance(std::wstring_view mutex_name) {
  const std::wstring name(mutex_name);
  // When another process made the mutex first a handle still comes back, not owned, and the last
  // error is ERROR_ALREADY_EXISTS.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
  if (!mutex) return InstanceRole::First;
  // Held until the process ends: the system releases it then.
  return GetLastError() == ERROR_ALREADY_EXISTS ? InstanceRole::Second : InstanceRole::First;
}

bool raise_window_titled(std::wstring_view title) {
  const std::wstring text(title);
  HWND window = FindWindowW(nullptr, text.c_str());
  if (!window) return false;
  // SW_RESTORE brings back a minimised window; SW_SHOW covers one that was hidden.
  ShowWindow(window, SW_RESTORE);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  return true;
}

bool end_stray_processes(std::wstring_view image) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) return false;
  // Only the write end is handed to taskkill; the read end stays with this process.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);

  std::wstring command = L"taskkill.exe /F /IM \"" + std::wstring(image) + L"\" /FI \"PID ne " +
                         std::to_wstring(GetCurrentProcessId()) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  startup.hStdInput = nullptr;
  PROCESS_INFORMATION process{};
  BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                &startup, &process);
  CloseHandle(write_end);  // our copy: the pipe ends when taskkill's does
  if (!started) {
    CloseHandle(read_end);
    return false;
  }
  std::string output;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(read_end, buffer, sizeof buffer, &n, nullptr) && n > 0) output.append(buffer, n);
  CloseHandle(read_end);
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return text::lossy_utf8(output).find("SUCCESS") != std::string::npos;
}

}  // namespace orvane::platform::win
