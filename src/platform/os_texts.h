#pragma once
// User texts that send the user to the operating system's own settings, worded for the running OS.
#include <string_view>

namespace orvane::platform {

// Capture was refused by the OS's privacy controls.
std::string_view microphone_blocked_message();
// No default microphone exists.
std::string_view no_microphone_message();

}  // namespace orvane::platform
