#pragma once
// An audio host whose default output device is captured from a named input device instead of by
// loopback. Wine's audio layer has no loopback, but it lists the speaker's monitor as an input
// device, so a live session under Wine hears what is played through that input.
//
// Threads: as platform::AudioHost; the wrapped host does the work.
#include <memory>
#include <string>

#include "platform/audio_io.h"

namespace orvane::browser_host {

// When no input device has that name, the default output device is the wrapped host's own.
std::shared_ptr<platform::AudioHost> system_audio_from_input(std::shared_ptr<platform::AudioHost> host,
                                                             std::string input_name);

}  // namespace orvane::browser_host
