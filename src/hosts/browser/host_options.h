#pragma once
#include <expected>
#include <string>
#include <vector>

#include "shortcuts/key_combination.h"

namespace orvane::browser_host {

struct HostOptions {
  int port = 0;
  std::vector<shortcuts::KeyCombination> taken_shortcuts;
  std::string credentials = "secret-service";  // or "file": a 0600 file, for machines without one
};

std::expected<HostOptions, std::string> parse_options(int argc, char** argv);

}  // namespace orvane::browser_host
