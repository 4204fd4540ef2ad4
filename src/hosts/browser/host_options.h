#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/key_combination.h"

namespace orvane::browser_host {

struct HostOptions {
  int port = 0;
  std::vector<platform::KeyCombination> taken_shortcuts;
  // "system": the OS's credential store; "file": a private file, for machines without one.
  std::string credentials = "system";
  // Opens the main page in the default browser once the host answers (the app's interface on an
  // OS without a desktop window shell).
  bool open_pages = false;
  // Live sessions hear system audio from this input device (by its name) instead of by loopback:
  // for test machines whose audio layer has no loopback, where the speaker's monitor is an input.
  std::optional<std::string> system_audio_input;
};

Result<HostOptions> parse_options(int argc, char** argv);

}  // namespace orvane::browser_host
