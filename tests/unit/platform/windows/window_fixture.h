#pragma once
// A plain top-level window for tests that need one, painted in one colour, with its messages pumped
// on the test's thread.
#include <windows.h>

#include <string>

namespace orvane::test {

class TestWindow {
 public:
  TestWindow(const wchar_t* title, int x, int y, int width, int height, COLORREF colour, DWORD ex_style = 0)
      : brush_(CreateSolidBrush(colour)) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hbrBackground = brush_;
    class_name_ = std::wstring(L"OrvaneTestWindow") + std::to_wstring(reinterpret_cast<std::uintptr_t>(this));
    window_class.lpszClassName = class_name_.c_str();
    RegisterClassExW(&window_class);
    window_ = CreateWindowExW(ex_style, class_name_.c_str(), title, WS_POPUP | WS_VISIBLE, x, y, width, height,
                              nullptr, nullptr, window_class.hInstance, nullptr);
    pump(300);
  }
  ~TestWindow() {
    if (window_) DestroyWindow(window_);
    UnregisterClassW(class_name_.c_str(), GetModuleHandleW(nullptr));
    DeleteObject(brush_);
  }
  HWND get() const { return window_; }

  // Handles this thread's messages for about `ms` milliseconds (painting, the X server's replies).
  static void pump(DWORD ms) {
    DWORD until = GetTickCount() + ms;
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      Sleep(10);
    }
  }

 private:
  HBRUSH brush_;
  std::wstring class_name_;
  HWND window_ = nullptr;
};

}  // namespace orvane::test
