/*
 * Texts shown when the microphone can't be used, worded for Windows: the blocked case names the
 * privacy setting to turn on, then Retry.
 */
#include "platform/os_texts.h"

namespace orvane::platform {

std::string_view microphone_blocked_message() {
  return "Microphone access was blocked by Windows privacy settings. Open Windows Settings -> Privacy & security "
         "-> Microphone and turn on 'Let desktop apps access your microphone', then click Retry.";
}

std::string_view no_microphone_message() {
  return "No microphone found. Connect one or check Windows privacy settings.";
}

}  // namespace orvane::platform
