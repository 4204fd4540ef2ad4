// Display affinity of the app's windows (SetWindowDisplayAffinity / GetWindowDisplayAffinity) and
// the Windows build that decides which affinity can be asked for. The screen shield picks the
// affinity and words the outcome; this only applies and reads it.
#include <windows.h>

#include <fmt/format.h>

#include "platform/capture_affinity.h"
#include "platform/windows/registry.h"
#include "platform/windows/win_text.h"
#include "platform/windows/window_labels.h"

namespace orvane::platform {
namespace {

class Win32CaptureAffinity final : public CaptureAffinity {
 public:
  std::optional<std::string> unsupported_reason() const override { return std::nullopt; }

  std::optional<std::uint32_t> os_build() const override { return win::windows_build(); }

  Status set_affinity(std::string_view label, std::uint32_t affinity) override {
    HWND window = win::window_for_label(label);
    if (!window) return fail(fmt::format("no window \"{}\"", label));
    if (!SetWindowDisplayAffinity(window, affinity)) return fail(win::last_error_text());
    return {};
  }

  Result<std::uint32_t> read_affinity(std::string_view label) const override {
    HWND window = win::window_for_label(label);
    if (!window) return fail(fmt::format("no window \"{}\"", label));
    DWORD affinity = 0;
    if (!GetWindowDisplayAffinity(window, &affinity)) return fail(win::last_error_text());
    return static_cast<std::uint32_t>(affinity);
  }
};

}  // namespace

std::unique_ptr<CaptureAffinity> make_capture_affinity() { return std::make_unique<Win32CaptureAffinity>(); }

}  // namespace orvane::platform
