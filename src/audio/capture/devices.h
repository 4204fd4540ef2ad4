#pragma once
// Device listing and the capture permission check, for the pages. Both block on the audio layer
// (run them on the worker pool, never on the main thread).
#include <functional>
#include <optional>
#include <string>

#include "audio/capture/types.h"
#include "core/error.h"
#include "platform/audio_io.h"
#include "platform/screen_metrics.h"

namespace orvane::audio {

// Fails with "Could not list audio devices: {error}".
Result<AudioDeviceList> list_audio_devices(platform::AudioHost& host);

using ScreenSizeReader = std::function<std::optional<platform::ScreenSize>()>;

// Never fails; problems are reported in the statuses.
CapturePermissions check_capture_permissions(platform::AudioHost& host, const ScreenSizeReader& screen_size);

// An OS refusal becomes advice on where to allow access; anything else is returned unchanged.
std::string friendly_capture_error(const std::string& error);

}  // namespace orvane::audio
