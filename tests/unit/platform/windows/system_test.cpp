/*
 * Checks the system facts the app reads on Windows against what the system reports itself.
 * read_system_info is compared with the registry's product name, the active processor count and
 * memory sizes in a sane order, and windows_build with the registry's CurrentBuildNumber text.
 * computer_name is compared with the COMPUTERNAME variable for valid, non-Unicode and missing
 * values. The last test changes the process environment and puts the saved value back at its end.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>

#include "platform/computer_name.h"
#include "platform/system_info.h"
#include "platform/windows/registry.h"
#include "platform/windows/win_text.h"

using namespace orvane;

TEST(SystemInfo, TheMachinesOwnFiguresAndTheWindowsProductName) {
  auto info = platform::read_system_info();
  ASSERT_TRUE(info) << info.error().message();
  // The fallback "Unknown" is ruled out on the next line, so the product name must really come
  // from the registry.
  EXPECT_EQ(info->os, platform::win::windows_product_name().value_or("Unknown"));
  EXPECT_NE(info->os, "Unknown") << "the registry names the product";
  // ALL_PROCESSOR_GROUPS counts the active cores of every processor group, not only the calling
  // thread's group.
  EXPECT_EQ(info->logical_cores, GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
  EXPECT_GE(info->logical_cores, 1u);
  EXPECT_GT(info->total_memory_mb, 0u);
  EXPECT_LE(info->available_memory_mb, info->total_memory_mb);
  // An empty brand is allowed; any other must have no space at either end.
  if (!info->cpu_brand.empty()) {
    EXPECT_NE(info->cpu_brand.front(), ' ');
    EXPECT_NE(info->cpu_brand.back(), ' ');
  }
}

TEST(SystemInfo, TheBuildNumberIsReadFromTheRegistry) {
  auto build = platform::win::windows_build();
  ASSERT_TRUE(build);
  auto text = platform::win::machine_string(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"CurrentBuildNumber");
  ASSERT_TRUE(text);
  // Only the text before the first '.' is compared; with no dot, find gives npos and substr keeps
  // the whole text.
  EXPECT_EQ(std::to_string(*build), text->substr(0, text->find('.')));
  EXPECT_FALSE(platform::win::machine_string(L"SOFTWARE\\Orvane\\NoSuchKey", L"Nothing"));
}

// The name comes from COMPUTERNAME as the process got it; a value that is no valid Unicode (a lone
// surrogate) or a missing variable is none.
TEST(ComputerName, IsTheEnvironmentsComputerNameWhenValid) {
  wchar_t saved[512];
  // A return of 0 means the variable was absent, and the restore below then removes it again.
  DWORD saved_length = GetEnvironmentVariableW(L"COMPUTERNAME", saved, 512);
  struct Case {
    const wchar_t* value;  // null: the variable is removed
    std::optional<std::string> expected;
  };
  // 0xD83D is a high surrogate with no low surrogate after it, so the value is not valid UTF-16.
  const std::wstring lone = std::wstring(L"PC-") + wchar_t(0xD83D);
  const Case cases[] = {
      {L"DESKTOP-ORV42", "DESKTOP-ORV42"},
      {L"Büro-Rechner", "Büro-Rechner"},
      {lone.c_str(), std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    SetEnvironmentVariableW(L"COMPUTERNAME", c.value);
    EXPECT_EQ(platform::computer_name(), c.expected);
  }
  SetEnvironmentVariableW(L"COMPUTERNAME", saved_length ? saved : nullptr);
  if (saved_length) {
    // saved_length leaves out the terminating null, so the view covers only the name itself.
    EXPECT_EQ(platform::computer_name(), platform::win::utf8(std::wstring_view(saved, saved_length)));
  }
}
