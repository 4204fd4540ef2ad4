// X11 has no way to keep a window out of another client's capture of the screen.
#include "platform/capture_affinity.h"

namespace orvane::platform {
namespace {

class X11CaptureAffinity final : public CaptureAffinity {
 public:
  std::optional<std::string> unsupported_reason() const override {
    return "This desktop can't hide windows from screen capture, so Orvane stays visible in screen shares. "
           "Share a single window instead of the entire screen.";
  }
  std::optional<std::uint32_t> os_build() const override { return std::nullopt; }
  Status set_affinity(std::string_view, std::uint32_t) override { return fail("not supported on this desktop"); }
  Result<std::uint32_t> read_affinity(std::string_view) const override { return kAffinityNone; }
};

}  // namespace

std::unique_ptr<CaptureAffinity> make_capture_affinity() { return std::make_unique<X11CaptureAffinity>(); }

}  // namespace orvane::platform
