#pragma once
// Opens an address in the user's default browser. Linux: the desktop's default handler through GIO.
#include <memory>
#include <string_view>

#include "core/error.h"

namespace orvane::platform {

class Opener {
 public:
  virtual ~Opener() = default;
  // Fails with the opener's own text.
  virtual Status open_uri(std::string_view uri) = 0;
};

std::unique_ptr<Opener> make_default_opener();

}  // namespace orvane::platform
