#pragma once
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/key_combination.h"

namespace orvane::browser_host {

struct HostOptions {
  int port = 0;
  std::vector<platform::KeyCombination> taken_shortcuts;
  std::string credentials = "secret-service";  // or "file": a 0600 file, for machines without one
};

Result<HostOptions> parse_options(int argc, char** argv);

}  // namespace orvane::browser_host
