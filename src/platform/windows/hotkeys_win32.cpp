/*
 * Provides global hot keys through a thread of their own that owns a message-only window and runs
 * its message loop. RegisterHotKey ties a hot key to the window's thread, so every registration
 * and unregistration is carried to that thread: callers queue a task under the mutex, post
 * kRunTasks and wait on a future for its Status. WM_HOTKEY marks the matching hot key held,
 * reports "pressed" and starts a timer that polls the key every 25 ms until it is up, then reports
 * "released". Destruction posts kStop, which unregisters everything, answers queued tasks and ends
 * the loop before the thread is joined.
 */
#include "platform/windows/hotkeys_win32.h"

#include <windows.h>

#include <array>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/thread_name.h"
#include "platform/windows/win_text.h"

namespace orvane::platform {
namespace {

// Returns 0 for an unknown name. One uppercase letter or digit is its own code, since the virtual
// keys for A to Z and 0 to 9 equal their ASCII values; lowercase letters fall through and are
// unknown.
UINT virtual_key_of(const std::string& key) {
  if (key.size() == 1) {
    char c = key[0];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<UINT>(c);
  }
  // 'F' followed only by digits: "F12" gives n = 12 and VK_F1 + 11, while "F25" and "F1x" give 0;
  // "F0" skips this branch, misses the table and also gives 0.
  if (key.size() >= 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
    int n = 0;
    for (char c : std::string_view(key).substr(1)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 24 ? static_cast<UINT>(VK_F1 + n - 1) : 0;
  }
  // Any other name must match one entry exactly, case included; a linear search over the table is
  // all the lookup does.
  static const std::array<std::pair<std::string_view, UINT>, 33> named{{
      {"Space", VK_SPACE},          {"Enter", VK_RETURN},         {"Tab", VK_TAB},
      {"Escape", VK_ESCAPE},        {"Backspace", VK_BACK},       {"Delete", VK_DELETE},
      {"Insert", VK_INSERT},        {"Home", VK_HOME},            {"End", VK_END},
      {"PageUp", VK_PRIOR},         {"PageDown", VK_NEXT},        {"Up", VK_UP},
      {"Down", VK_DOWN},            {"Left", VK_LEFT},            {"Right", VK_RIGHT},
      {"Backquote", VK_OEM_3},      {"Minus", VK_OEM_MINUS},      {"Equal", VK_OEM_PLUS},
      {"BracketLeft", VK_OEM_4},    {"BracketRight", VK_OEM_6},   {"Backslash", VK_OEM_5},
      {"Semicolon", VK_OEM_1},      {"Quote", VK_OEM_7},          {"Comma", VK_OEM_COMMA},
      {"Period", VK_OEM_PERIOD},    {"Slash", VK_OEM_2},          {"PrintScreen", VK_SNAPSHOT},
      {"ScrollLock", VK_SCROLL},    {"Pause", VK_PAUSE},          {"CapsLock", VK_CAPITAL},
      {"NumLock", VK_NUMLOCK},      {"MediaPlayPause", VK_MEDIA_PLAY_PAUSE},
      {"AudioVolumeMute", VK_VOLUME_MUTE},
  }};
  for (auto& [name, vk] : named)
    if (key == name) return vk;
  return 0;
}

// Each modifier held in the combination adds its MOD_ flag; kSuper becomes the Windows key.
UINT win_modifiers(const KeyCombination& c) {
  // Holding a combination down acts once: no WM_HOTKEY for the auto-repeat.
  UINT mods = MOD_NOREPEAT;
  if (c.has(kCtrl)) mods |= MOD_CONTROL;
  if (c.has(kAlt)) mods |= MOD_ALT;
  if (c.has(kShift)) mods |= MOD_SHIFT;
  if (c.has(kSuper)) mods |= MOD_WIN;
  return mods;
}

// Private messages for the hot-key window (WM_APP and above belong to the application), plus the
// timer id and period used to notice releases.
constexpr UINT kRunTasks = WM_APP + 1;
constexpr UINT kStop = WM_APP + 2;
constexpr UINT_PTR kReleaseTimer = 1;
constexpr UINT kReleasePollMs = 25;

class Win32Hotkeys final : public HotkeyFacility {
 public:
  // Blocks until run has either published the window or recorded why it couldn't, so window_ and
  // start_error_ are settled before any other method reads them; the thread touches `ready` only
  // up to set_value.
  Win32Hotkeys() {
    std::promise<void> ready;
    auto started = ready.get_future();
    thread_ = std::thread([this, &ready] { run(ready); });
    started.wait();
  }

  // Without a window the thread has already left run and join returns at once; otherwise kStop
  // makes the thread destroy the window and leave its loop.
  ~Win32Hotkeys() override {
    if (window_) PostMessageW(window_, kStop, 0, 0);
    thread_.join();
  }

  // Locked because deliver copies the handler on the hot-key thread.
  void set_handler(Handler handler) override {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
  }

  Status unregister_all() override {
    return on_thread([this]() -> Status {
      for (auto& hotkey : hotkeys_) UnregisterHotKey(window_, hotkey.id);
      hotkeys_.clear();
      KillTimer(window_, kReleaseTimer);
      return {};
    });
  }

  Status register_combination(const KeyCombination& combination) override {
    return on_thread([this, combination]() -> Status { return add(combination); });
  }

 private:
  // The id is the number passed to RegisterHotKey and echoed in WM_HOTKEY's wparam; key is the
  // virtual key polled to notice the release.
  struct Hotkey {
    KeyCombination combination;
    int id;
    UINT key;
    bool held = false;  // pressed and not yet released
  };

  // Runs on the hot-key thread. Duplicates are refused before asking Windows, and ids only grow,
  // so unregister_all never leads to an id being handed out twice.
  Status add(const KeyCombination& combination) {
    for (auto& existing : hotkeys_)
      if (existing.combination == combination) return fail("already registered");
    UINT key = virtual_key_of(combination.key);
    if (key == 0) return fail("this key is not on the keyboard");
    int id = next_id_++;
    if (!RegisterHotKey(window_, id, win_modifiers(combination), key)) {
      DWORD error = GetLastError();
      if (error == ERROR_HOTKEY_ALREADY_REGISTERED) return fail("already used by another app");
      return fail(win::error_text(error));
    }
    hotkeys_.push_back({combination, id, key});
    return {};
  }

  // Called on the hot-key thread itself (from a handler, say) the task runs inline, since waiting
  // for its own queue would block forever. Otherwise it is queued, the thread woken with
  // kRunTasks, and the caller waits; the queued lambda refers to done and task in this frame,
  // which stays alive until result.get() returns.
  Status on_thread(std::function<Status()> task) {
    if (!window_) return fail("global shortcuts are not available: " + start_error_);
    if (std::this_thread::get_id() == thread_.get_id()) return task();
    std::promise<Status> done;
    auto result = done.get_future();
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back([&] { done.set_value(task()); });
    }
    // If the post fails nothing will drain the queue, so the entry is taken back instead of
    // waiting on a future that would never be set.
    if (!PostMessageW(window_, kRunTasks, 0, 0)) {
      std::lock_guard lock(mutex_);
      tasks_.pop_back();
      return fail(win::last_error_text());
    }
    return result.get();
  }

  // The handler is copied under the lock and called outside it, so a handler may call set_handler
  // without locking the non-recursive mutex twice.
  void deliver(const KeyCombination& combination, std::string_view state) {
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      handler = handler_;
    }
    if (handler) handler(combination, state);
  }

  void pressed(int id) {
    for (auto& hotkey : hotkeys_) {
      if (hotkey.id != id) continue;
      hotkey.held = true;
      // SetTimer with the same id replaces a running timer, so a press while another hot key is
      // held only restarts the polling.
      SetTimer(window_, kReleaseTimer, kReleasePollMs, nullptr);
      deliver(hotkey.combination, "pressed");
      return;
    }
  }

  // Windows sends no message when a hot key is let go: the key's state is polled while one is held.
  void poll_releases() {
    bool still_held = false;
    for (auto& hotkey : hotkeys_) {
      if (!hotkey.held) continue;
      // The high bit means the key is down right now. Only the main key is checked, so letting go
      // of a modifier alone is not a release.
      if (GetAsyncKeyState(static_cast<int>(hotkey.key)) & 0x8000) {
        still_held = true;
        continue;
      }
      hotkey.held = false;
      deliver(hotkey.combination, "released");
    }
    if (!still_held) KillTimer(window_, kReleaseTimer);
  }

  // The queue is swapped out so tasks run without the lock; a task queued meanwhile arrives with
  // its own kRunTasks post and runs on that message.
  void run_tasks() {
    std::deque<std::function<void()>> tasks;
    {
      std::lock_guard lock(mutex_);
      tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
  }

  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The pointer is stored only after CreateWindowExW returns, so messages sent during creation
    // see null and go straight to DefWindowProcW.
    auto* self = reinterpret_cast<Win32Hotkeys*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self) {
      switch (message) {
        case WM_HOTKEY: self->pressed(static_cast<int>(wparam)); return 0;
        case WM_TIMER: if (wparam == kReleaseTimer) self->poll_releases(); return 0;
        case kRunTasks: self->run_tasks(); return 0;
        case kStop:
          for (auto& hotkey : self->hotkeys_) UnregisterHotKey(window, hotkey.id);
          self->hotkeys_.clear();
          self->run_tasks();  // a registration posted before the stop still gets its answer
          DestroyWindow(window);
          return 0;
        // The WM_QUIT posted here makes GetMessageW return 0 and run leave its loop.
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: break;
      }
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  void run(std::promise<void>& ready) {
    name_this_thread("orvane-hotkeys");
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &Win32Hotkeys::window_procedure;
    window_class.hInstance = instance;
    window_class.lpszClassName = L"OrvaneHotkeys";
    // A second facility in the same process finds the class registered already.
    if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      // On failure window_ stays null and start_error_ holds the reason; on_thread then refuses
      // every request with that text.
      start_error_ = win::last_error_text();
      ready.set_value();
      return;
    }
    // HWND_MESSAGE makes a message-only window: never shown, yet it receives WM_HOTKEY, WM_TIMER
    // and posted messages.
    HWND window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!window) {
      start_error_ = win::last_error_text();
      ready.set_value();
      return;
    }
    // Stored before window_ is published and ready signalled, so a kRunTasks posted right after
    // construction finds the object.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    window_ = window;
    ready.set_value();

    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on error; either ends the loop and the thread.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  HWND window_ = nullptr;    // set before the constructor returns, then only read
  std::string start_error_;  // likewise
  std::vector<Hotkey> hotkeys_;  // hot-key thread only
  int next_id_ = 1;              // hot-key thread only

  // Guards handler_ and tasks_, the members shared between callers' threads and the hot-key
  // thread.
  std::mutex mutex_;
  Handler handler_;
  std::deque<std::function<void()>> tasks_;
  std::thread thread_;
};

}  // namespace

// Returns only once the thread has started, whether or not the window could be made.
std::unique_ptr<HotkeyFacility> make_win32_hotkeys() { return std::make_unique<Win32Hotkeys>(); }

}  // namespace orvane::platform
