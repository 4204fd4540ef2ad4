/*
 * Linux wording of the user messages that point to the system's microphone settings, returned as
 * views of string literals.
 */
#include "platform/os_texts.h"

namespace orvane::platform {

std::string_view microphone_blocked_message() {
  return "Microphone access was blocked by the system. Check the system's microphone settings, then click Retry.";
}

std::string_view no_microphone_message() {
  return "No microphone found. Connect one or check the system's microphone settings.";
}

}  // namespace orvane::platform
