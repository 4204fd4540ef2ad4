/*
 * Tests the text helpers used with Windows APIs. The helpers are expected to convert between UTF-8
 * and UTF-16 both ways and to turn invalid input into U+FFFD. System error texts for known codes,
 * and an "error N" fallback for unknown ones, are checked as well. The last test names a thread
 * through name_this_thread and reads the name back through the system.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "core/thread_name.h"
#include "platform/windows/win_text.h"

using namespace orvane;

TEST(WindowsText, Utf8AndUtf16RoundTripAndBadBytesBecomeReplacementCharacters) {
  for (std::string text : {"", "plain", "naïve café", "日本語", "emoji 😀 𝄞"})
    EXPECT_EQ(platform::win::utf8(platform::win::wide(text)), text);
  // 0xff never occurs in UTF-8, so it becomes one U+FFFD; the split literal keeps "b" out of the
  // hex escape.
  EXPECT_EQ(platform::win::wide("a\xff" "b"), L"a\uFFFD" L"b");
  // EF BF BD is the UTF-8 form of U+FFFD, which replaces the lone surrogate.
  EXPECT_EQ(platform::win::utf8(std::wstring(L"x") + wchar_t(0xD800) + L"y"), "x\xEF\xBF\xBDy");
}

TEST(WindowsText, ErrorTextsAreTheSystemsSentencesWithoutTrailingPunctuation) {
  for (DWORD code : {DWORD(ERROR_FILE_NOT_FOUND), DWORD(ERROR_ACCESS_DENIED), DWORD(ERROR_HOTKEY_ALREADY_REGISTERED)}) {
    std::string text = platform::win::error_text(code);
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_NE(text.back(), '.') << text;
    EXPECT_NE(text.back(), '\n') << text;
    // "error " marks the fallback text, so its absence shows the system supplied a sentence.
    EXPECT_EQ(text.find("error "), std::string::npos) << code << " has a system text: " << text;
  }
  // No message exists for this code, so the fallback prints it in decimal.
  EXPECT_EQ(platform::win::error_text(0x2FFFFFFF), "error 805306367");
  SetLastError(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(platform::win::last_error_text(), platform::win::error_text(ERROR_FILE_NOT_FOUND));
}

TEST(WindowsThreadName, TheNameReadsBackThroughTheSystem) {
  using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  // Looked up at run time, because the test skips rather than fails where kernel32 lacks the
  // function.
  auto get = reinterpret_cast<GetDescription>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  if (!get) GTEST_SKIP() << "this Windows has no thread descriptions";
  name_this_thread("orvane-tést-worker-with-a-long-name");
  PWSTR name = nullptr;
  ASSERT_TRUE(SUCCEEDED(get(GetCurrentThread(), &name)));
  EXPECT_EQ(platform::win::utf8(name), "orvane-tést-worker-with-a-long-name");
  // The system allocated the name, and LocalFree releases it.
  LocalFree(name);
}
