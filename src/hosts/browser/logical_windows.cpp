#include "hosts/browser/logical_windows.h"

namespace orvane::browser_host {

LogicalWindows::LogicalWindows() {
  windows_["main"] = WindowState{.visible = true, .focused = true};
  windows_["copilot"] = WindowState{.alwaysOnTop = true};
}

Status LogicalWindows::apply_copilot_preferences(const settings::CopilotSettings& copilot) {
  std::lock_guard lock(mutex_);
  auto& window = windows_["copilot"];
  window.alwaysOnTop = copilot.alwaysOnTop;
  window.clickThrough = copilot.clickThrough;
  return {};
}

Json LogicalWindows::to_json() const {
  std::lock_guard lock(mutex_);
  Json out = Json::object();
  for (auto& [label, w] : windows_) {
    out[label] = {{"visible", w.visible},           {"minimized", w.minimized},
                  {"maximized", w.maximized},       {"alwaysOnTop", w.alwaysOnTop},
                  {"clickThrough", w.clickThrough}, {"skipTaskbar", w.skipTaskbar},
                  {"focused", w.focused}};
  }
  return out;
}

}  // namespace orvane::browser_host
