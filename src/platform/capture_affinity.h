#pragma once
// Hiding windows from screen capture ("display affinity"). Where the desktop has no such
// mechanism, unsupported_reason() says so in a sentence for the user and nothing else is called.
// Call on the main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"

namespace orvane::platform {

inline constexpr std::uint32_t kAffinityNone = 0x0;
inline constexpr std::uint32_t kAffinityMonitor = 0x1;              // shown as a black box
inline constexpr std::uint32_t kAffinityExcludeFromCapture = 0x11;  // left out of captures

class CaptureAffinity {
 public:
  virtual ~CaptureAffinity() = default;
  virtual std::optional<std::string> unsupported_reason() const = 0;
  // The operating system's build number, when it can be read.
  virtual std::optional<std::uint32_t> os_build() const = 0;
  virtual Status set_affinity(std::string_view label, std::uint32_t affinity) = 0;
  virtual Result<std::uint32_t> read_affinity(std::string_view label) const = 0;
};

// The implementation of this platform.
std::unique_ptr<CaptureAffinity> make_capture_affinity();

}  // namespace orvane::platform
