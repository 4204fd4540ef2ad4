#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/termination_signals.h"
#include "platform/windows/single_instance.h"
#include "platform/windows/win_text.h"
#include "under_wine.h"
#include "window_fixture.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

std::wstring unique(const wchar_t* prefix) {
  return prefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
}

std::string version_string(const std::wstring& program, const wchar_t* name) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
  if (!size) return {};
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(program.c_str(), 0, size, data.data())) return {};
  wchar_t* value = nullptr;
  UINT length = 0;
  std::wstring key = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
  if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || !length) return {};
  return platform::win::utf8(std::wstring_view(value, length - 1));
}

}  // namespace

TEST(WindowsProgram, CarriesTheVersionResourceAndTheUtf8CodePage) {
  wchar_t path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  EXPECT_EQ(version_string(path, L"ProductName"), "Orvane");
  EXPECT_EQ(version_string(path, L"ProductVersion"), "0.4.3");
  EXPECT_EQ(version_string(path, L"FileVersion"), "0.4.3");
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
}

// The mutex is per name across the whole session: a second claim (here from the same process,
// which Windows answers the same way as from another) finds it.
TEST(SingleInstance, TheSecondClaimOfTheNamedMutexIsTheSecondInstance) {
  auto name = unique(L"Local\\OrvaneTestInstance-");
  EXPECT_EQ(platform::win::claim_single_instance(name), platform::win::InstanceRole::First);
  EXPECT_EQ(platform::win::claim_single_instance(name), platform::win::InstanceRole::Second);
  EXPECT_EQ(platform::win::claim_single_instance(unique(L"Local\\OrvaneOther-")), platform::win::InstanceRole::First);
}

TEST(SingleInstance, RaisingRestoresTheWindowWithThatExactTitle) {
  auto title = unique(L"Orvane test ");
  test::TestWindow window(title.c_str(), 10, 10, 200, 100, RGB(10, 20, 30));
  ASSERT_NE(window.get(), nullptr);
  ShowWindow(window.get(), SW_MINIMIZE);
  test::TestWindow::pump(200);
  ASSERT_TRUE(IsIconic(window.get()));
  EXPECT_FALSE(platform::win::raise_window_titled(title + L" (not this)"));
  EXPECT_TRUE(platform::win::raise_window_titled(title));
  test::TestWindow::pump(200);
  EXPECT_FALSE(IsIconic(window.get()));
  EXPECT_TRUE(IsWindowVisible(window.get()));
}

// Wine's taskkill knows no /FI filter and ends nothing with it: there the check is that nothing is
// reported ended and nothing is; real Windows ends every other copy.
TEST(StrayProcesses, OtherCopiesAreEndedAndSuccessReportedOnlyThen_OnlyRealWindowsTaskkillFilters) {
  std::wstring idler = platform::win::wide(ORVANE_TEST_IDLER);
  std::wstring image = idler.substr(idler.find_last_of(L"/\\") + 1);
  EXPECT_FALSE(platform::win::end_stray_processes(image)) << "nothing to end yet";
  std::vector<PROCESS_INFORMATION> started;
  for (int i = 0; i < 2; ++i) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + idler + L"\"";
    ASSERT_TRUE(CreateProcessW(idler.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               nullptr, &startup, &process))
        << platform::win::last_error_text();
    started.push_back(process);
  }
  const bool wine = test::under_wine();
  EXPECT_EQ(platform::win::end_stray_processes(image), !wine);
  for (auto& process : started) {
    EXPECT_EQ(WaitForSingleObject(process.hProcess, wine ? 200 : 10000), wine ? WAIT_TIMEOUT : WAIT_OBJECT_0);
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  EXPECT_FALSE(platform::win::end_stray_processes(image));
}

// Ctrl+C reaches the handler through the process's console. The test takes a console of its own
// (Wine's console for a program started from a Unix shell sends no control events).
TEST(TerminationSignals, ConsoleCtrlCEndsTheWaitAndSoDoesRelease) {
  auto termination = platform::take_termination_signals();

  FreeConsole();
  if (!AllocConsole()) GTEST_SKIP() << "no console: " << platform::win::last_error_text();
  auto waited = std::async(std::launch::async, [&] { return termination->wait(); });
  std::this_thread::sleep_for(50ms);
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    termination->release();
    waited.wait();
    GTEST_SKIP() << "no console event: " << platform::win::last_error_text();
  }
  if (waited.wait_for(10s) != std::future_status::ready) {
    termination->release();  // else the waiting thread would keep this test from ever ending
    FAIL() << "Ctrl+C did not end the wait";
  }
  EXPECT_TRUE(waited.get());

  auto released = std::async(std::launch::async, [&] { return termination->wait(); });
  std::this_thread::sleep_for(20ms);
  termination->release();
  ASSERT_EQ(released.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(released.get());
  EXPECT_FALSE(termination->wait()) << "after release a wait ends at once";
}
