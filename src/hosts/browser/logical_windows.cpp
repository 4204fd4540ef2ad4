/*
 * Keeps one set of boolean flags per window label behind a single mutex; only the two labels made
 * by the constructor exist, and no method adds or removes one, so any other label fails with
 * window_not_found. Setters go through change() and getters through read(), which each lock and
 * look up the label. focus is the only writer that touches more than one window. to_json reports
 * every flag of every window.
 */
#include "hosts/browser/logical_windows.h"

namespace orvane::browser_host {

// main starts visible and focused, and copilot starts hidden but always on top; every other flag
// starts false.
LogicalWindows::LogicalWindows() {
  windows_["main"] = WindowState{.visible = true, .focused = true};
  windows_["copilot"] = WindowState{.alwaysOnTop = true};
}

// fn runs while the mutex is held, and std::mutex is not recursive, so fn must not call back into
// this object.
Status LogicalWindows::change(std::string_view label, const std::function<void(WindowState&)>& fn) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return fail(Error::window_not_found(std::string(label)));
  fn(it->second);
  return {};
}

// field is a pointer to a WindowState member, so is_visible passing &WindowState::visible returns
// that flag for the looked-up window.
Result<bool> LogicalWindows::read(std::string_view label, bool WindowState::*field) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return fail(Error::window_not_found(std::string(label)));
  return it->second.*field;
}

bool LogicalWindows::exists(std::string_view label) const {
  std::lock_guard lock(mutex_);
  return windows_.contains(label);
}

Status LogicalWindows::show(std::string_view label) {
  return change(label, [](WindowState& w) { w.visible = true; });
}

// Hiding also clears focus; show() does not restore it.
Status LogicalWindows::hide(std::string_view label) {
  return change(label, [](WindowState& w) {
    w.visible = false;
    w.focused = false;
  });
}

Status LogicalWindows::focus(std::string_view label) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return fail(Error::window_not_found(std::string(label)));
  // Every window, including this one, loses focus before this one gains it, so at most one window
  // is focused after the call.
  for (auto& [other, w] : windows_) w.focused = false;
  it->second.focused = true;
  return {};
}

Status LogicalWindows::minimize(std::string_view label) {
  // Minimizing clears focus; unminimize leaves focus off.
  return change(label, [](WindowState& w) {
    w.minimized = true;
    w.focused = false;
  });
}

Status LogicalWindows::unminimize(std::string_view label) {
  return change(label, [](WindowState& w) { w.minimized = false; });
}

Status LogicalWindows::maximize(std::string_view label) {
  return change(label, [](WindowState& w) { w.maximized = true; });
}

Status LogicalWindows::unmaximize(std::string_view label) {
  return change(label, [](WindowState& w) { w.maximized = false; });
}

Result<bool> LogicalWindows::is_visible(std::string_view label) const { return read(label, &WindowState::visible); }
Result<bool> LogicalWindows::is_minimized(std::string_view label) const { return read(label, &WindowState::minimized); }
Result<bool> LogicalWindows::is_maximized(std::string_view label) const { return read(label, &WindowState::maximized); }

Status LogicalWindows::set_skip_taskbar(std::string_view label, bool skip) {
  return change(label, [skip](WindowState& w) { w.skipTaskbar = skip; });
}

Status LogicalWindows::set_always_on_top(std::string_view label, bool on_top) {
  return change(label, [on_top](WindowState& w) { w.alwaysOnTop = on_top; });
}

Status LogicalWindows::set_click_through(std::string_view label, bool click_through) {
  return change(label, [click_through](WindowState& w) { w.clickThrough = click_through; });
}

// The handler is copied under the lock and called after the lock is released, so a handler may
// call back into this object; with no handler set, the request is dropped.
void LogicalWindows::request_exit(int code) {
  std::function<void(int)> handler;
  {
    std::lock_guard lock(mutex_);
    handler = exit_handler_;
  }
  if (handler) handler(code);
}

void LogicalWindows::on_exit_request(std::function<void(int)> handler) {
  std::lock_guard lock(mutex_);
  exit_handler_ = std::move(handler);
}

// Produces e.g. {"copilot": {...}, "main": {"visible": true, ...}}, with labels in std::map order,
// so "copilot" comes before "main".
Json LogicalWindows::to_json() const {
  std::lock_guard lock(mutex_);
  Json out = Json::object();
  for (auto& [label, w] : windows_) {
    out[label] = {{"visible", w.visible},         {"minimized", w.minimized},       {"maximized", w.maximized},
                  {"alwaysOnTop", w.alwaysOnTop}, {"clickThrough", w.clickThrough}, {"skipTaskbar", w.skipTaskbar},
                  {"focused", w.focused}};
  }
  return out;
}

}  // namespace orvane::browser_host
