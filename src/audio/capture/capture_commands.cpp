/*
 * Registers two commands on the dispatcher. Each handler ignores the call's arguments, queries the
 * default audio host and returns its result as JSON.
 */
#include "audio/capture/capture_commands.h"

#include "audio/capture/devices.h"
#include "platform/audio_io.h"
#include "platform/screen_metrics.h"

namespace orvane::audio {

void register_audio_capture_commands(commands::Dispatcher& dispatcher) {
  using commands::Reply;
  using commands::RunsOn;
  dispatcher.add({"list_audio_devices", {}, RunsOn::Pool, [](const commands::Call&) -> Reply {
                    auto list = list_audio_devices(*platform::default_audio_host());
                    // A listing failure becomes the reply's error and carries only its message
                    // text. The permission check never fails, so its handler has no error branch.
                    if (!list) return std::unexpected(list.error().message());
                    return to_json(*list);
                  }});
  dispatcher.add({"check_capture_permissions", {}, RunsOn::Pool, [](const commands::Call&) -> Reply {
                    auto permissions =
                        check_capture_permissions(*platform::default_audio_host(), platform::primary_screen_size);
                    return to_json(permissions);
                  }});
}

}  // namespace orvane::audio
