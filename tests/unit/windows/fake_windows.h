/*
 * Test doubles for the window shell and the capture-affinity interface, with all their state in
 * public members that tests set and inspect. FakeWindows keeps a flag set per label, starting with
 * a visible "main" and a hidden "copilot". Its mutations go through one lookup helper, and its
 * queries read one flag through a member pointer. FakeAffinity records requested values per label
 * and answers read-backs from an override map first, so a test can make Windows report something
 * other than what was asked for.
 */
#pragma once
// Window and affinity test doubles: plain state, plus failures on demand.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture_affinity.h"
#include "platform/window_shell.h"

namespace orvane::test {

struct FakeWindow {
  bool visible = false, minimized = false, maximized = false, skip_taskbar = false, on_top = false,
       click_through = false, focused = false;
};

class FakeWindows final : public platform::WindowShell {
 public:
  // std::less<> lets the string_view overrides look labels up without building a std::string.
  // Erasing an entry makes every call for that label fail.
  std::map<std::string, FakeWindow, std::less<>> windows{{"main", {.visible = true}}, {"copilot", {}}};
  // Stays empty until request_exit is called; tests read it to see whether a close asked the app
  // to quit, and with which code.
  std::optional<int> exit_code;

  bool exists(std::string_view label) const override { return windows.contains(label); }
  Status show(std::string_view l) override {
    return with(l, [](FakeWindow& w) { w.visible = true; });
  }
  Status hide(std::string_view l) override {
    // Hiding also drops focus, so a later focus check sees only windows that were shown again and
    // refocused.
    return with(l, [](FakeWindow& w) { w.visible = false, w.focused = false; });
  }
  Status focus(std::string_view l) override {
    return with(l, [](FakeWindow& w) { w.focused = true; });
  }
  Status minimize(std::string_view l) override {
    return with(l, [](FakeWindow& w) { w.minimized = true; });
  }
  Status unminimize(std::string_view l) override {
    return with(l, [](FakeWindow& w) { w.minimized = false; });
  }
  Status maximize(std::string_view l) override {
    return with(l, [](FakeWindow& w) { w.maximized = true; });
  }
  Status unmaximize(std::string_view l) override {
    return with(l, [](FakeWindow& w) { w.maximized = false; });
  }
  Result<bool> is_visible(std::string_view l) const override { return read(l, &FakeWindow::visible); }
  Result<bool> is_minimized(std::string_view l) const override { return read(l, &FakeWindow::minimized); }
  Result<bool> is_maximized(std::string_view l) const override { return read(l, &FakeWindow::maximized); }
  Status set_skip_taskbar(std::string_view l, bool v) override {
    return with(l, [v](FakeWindow& w) { w.skip_taskbar = v; });
  }
  Status set_always_on_top(std::string_view l, bool v) override {
    return with(l, [v](FakeWindow& w) { w.on_top = v; });
  }
  Status set_click_through(std::string_view l, bool v) override {
    return with(l, [v](FakeWindow& w) { w.click_through = v; });
  }
  void request_exit(int code) override { exit_code = code; }

 private:
  // Every mutating override goes through here. An unknown label returns a window-not-found error
  // naming it; otherwise the change is applied in place.
  template <class F>
  Status with(std::string_view label, F change) {
    auto it = windows.find(label);
    if (it == windows.end()) return fail(Error::window_not_found(std::string(label)));
    change(it->second);
    return {};
  }
  // The member pointer picks the flag, e.g. &FakeWindow::minimized for is_minimized.
  Result<bool> read(std::string_view label, bool FakeWindow::*field) const {
    auto it = windows.find(label);
    if (it == windows.end()) return fail(Error::window_not_found(std::string(label)));
    return it->second.*field;
  }
};

// Display affinity as a given Windows build would report it: per-window read-backs, optional
// refusal, or a desktop without the mechanism at all.
class FakeAffinity final : public platform::CaptureAffinity {
 public:
  // When set, this is reported as the reason the desktop has no capture exclusion; it does not
  // stop set_affinity in this fake.
  std::optional<std::string> unsupported;
  std::optional<std::uint32_t> build;
  std::optional<std::string> refuse;                            // set_affinity fails with this text
  std::map<std::string, std::uint32_t, std::less<>> read_back;  // label -> value; missing: what was set
  std::map<std::string, std::uint32_t, std::less<>> requested;

  std::optional<std::string> unsupported_reason() const override { return unsupported; }
  std::optional<std::uint32_t> os_build() const override { return build; }
  Status set_affinity(std::string_view label, std::uint32_t affinity) override {
    // A refusal returns before recording, so requested gains no entry for that label.
    if (refuse) return fail(*refuse);
    requested[std::string(label)] = affinity;
    return {};
  }
  Result<std::uint32_t> read_affinity(std::string_view label) const override {
    // read_back wins over requested, so a case can report 0x1 after 0x11 was asked for. With
    // neither entry, the read fails.
    if (auto it = read_back.find(label); it != read_back.end()) return it->second;
    if (auto it = requested.find(label); it != requested.end()) return it->second;
    return fail("no affinity");
  }
};

}  // namespace orvane::test
