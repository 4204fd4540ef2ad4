#pragma once
// Opens an address in the user's default browser. Linux: the desktop's default handler through GIO.
#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace orvane::platform {

class Opener {
 public:
  virtual ~Opener() = default;
  // The opener's own error text on failure.
  virtual std::expected<void, std::string> open_uri(std::string_view uri) = 0;
};

std::unique_ptr<Opener> make_default_opener();

}  // namespace orvane::platform
