#pragma once
// The screen shield: hides both windows from screen shares where the desktop can, and remembers
// the worst outcome of the latest application so pages and notices can report it.
//
// Threads: apply() and clear() run on the main thread (they touch windows). The switch is atomic
// and the last result has its own mutex, so switch(), last() and the classification may be read
// from anywhere.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "platform/capture_affinity.h"
#include "platform/window_shell.h"

namespace orvane::app {

enum class ShieldStatus { Protected, Partial, Unavailable, Disabled };

struct ShieldResult {
  ShieldStatus status = ShieldStatus::Disabled;
  std::string detail;
  std::optional<std::uint32_t> build;
  bool operator==(const ShieldResult&) const = default;
};

// Windows 10 version 2004: the first build that leaves windows out of captures without a black box.
inline constexpr std::uint32_t kFirstExcludingBuild = 19041;

std::string_view status_name(ShieldStatus status);   // "protected", "partial", ...
std::string_view status_label(ShieldStatus status);  // "Screen Shield on", ...

// What the affinity facility reported for one window.
struct AffinityOutcome {
  std::optional<std::string> unsupported;  // the desktop can't do it at all: the reason
  std::optional<std::string> set_error;    // setting the affinity failed: the facility's text
  std::optional<std::uint32_t> applied;    // the value read back; empty when reading failed
  std::string read_error;                  // the facility's text when reading failed
};

// The affinity to ask for with this switch on this build.
std::uint32_t requested_affinity(bool on, std::optional<std::uint32_t> build);
ShieldResult classify(bool on, std::optional<std::uint32_t> build, const AffinityOutcome& outcome);
// True when `incoming` should replace `stored` in the last-result slot (the worse one stays).
bool replaces(ShieldStatus stored, ShieldStatus incoming);
// {"state", "detail", "windowsBuild"} as pages read it.
Json to_json(const ShieldResult& result);

class ScreenShield {
 public:
  explicit ScreenShield(platform::CaptureAffinity& affinity) : affinity_(affinity) {}

  bool enabled() const { return enabled_.load(); }
  void set_enabled(bool on) { enabled_.store(on); }
  void clear();
  std::optional<ShieldResult> last() const;

  // Applies the shield with `on` to one window, records the result in the last-result slot and
  // returns it. `keep_above` is the band the window belongs in (the copilot's own preference, never
  // for the main window).
  ShieldResult apply(platform::WindowShell& windows, std::string_view label, bool on, bool keep_above);

 private:
  platform::CaptureAffinity& affinity_;
  std::atomic<bool> enabled_{true};
  mutable std::mutex mutex_;
  std::optional<ShieldResult> last_;
};

}  // namespace orvane::app
