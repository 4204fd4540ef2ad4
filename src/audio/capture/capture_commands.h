#pragma once
#include "commands/dispatcher.h"

namespace orvane::audio {

// list_audio_devices, check_capture_permissions (both on the worker pool: they wait on the sound
// server and the display).
void register_audio_capture_commands(commands::Dispatcher& dispatcher);

}  // namespace orvane::audio
