/*
 * Enumerates the host's endpoints into input and output lists, marking each list's default device,
 * and converts those lists and the permission results to JSON. The permission check probes the
 * default microphone by building a stream and dropping it at once. It then checks for an output
 * device for loopback and reads the screen size. OS refusals are recognised by text and turned
 * into the platform's "microphone blocked" message.
 */
#include "audio/capture/devices.h"
#include "platform/os_texts.h"

#include <algorithm>
#include <cctype>

namespace orvane::audio {
namespace {

// A missing device and a device whose id can't be read both count as having no default.
std::optional<std::string> id_of(const std::shared_ptr<platform::AudioEndpoint>& device) {
  if (!device) return std::nullopt;
  auto id = device->id();
  if (!id) return std::nullopt;
  return *id;
}

std::vector<AudioDevice> collect(const std::vector<std::shared_ptr<platform::AudioEndpoint>>& devices, bool inputs,
                                 const std::optional<std::string>& default_id) {
  std::vector<AudioDevice> out;
  for (const auto& device : devices) {
    // Null endpoints, endpoints of the other direction and endpoints without an id are skipped, so
    // every listed device has an id.
    if (!device || (inputs ? !device->can_capture() : !device->can_play())) continue;
    auto id = device->id();
    if (!id) continue;
    auto name = device->name();
    // A device is the default only when a default id was read and it matches exactly. If the
    // defaults are unknown, no device is marked.
    out.push_back({*id, name ? *name : "Unknown device", default_id && *default_id == *id});
  }
  return out;
}

}  // namespace

OrderedJson to_json(const AudioDeviceList& list) {
  auto devices = [](const std::vector<AudioDevice>& devices) {
    OrderedJson array = OrderedJson::array();
    for (const auto& d : devices) {
      OrderedJson item;
      item["id"] = d.id;
      item["name"] = d.name;
      item["isDefault"] = d.is_default;
      array.push_back(std::move(item));
    }
    return array;
  };
  OrderedJson out;
  out["inputs"] = devices(list.inputs);
  out["outputs"] = devices(list.outputs);
  return out;
}

OrderedJson to_json(const CapturePermissions& p) {
  auto text = [](const std::optional<std::string>& m) { return m ? OrderedJson(*m) : OrderedJson(nullptr); };
  OrderedJson out;
  out["microphone"] = p.microphone;
  out["systemAudio"] = p.system_audio;
  out["screenCapture"] = p.screen_capture;
  out["microphoneMessage"] = text(p.microphone_message);
  out["systemAudioMessage"] = text(p.system_audio_message);
  out["screenMessage"] = text(p.screen_message);
  return out;
}

Result<AudioDeviceList> list_audio_devices(platform::AudioHost& host) {
  // The defaults are read before enumeration. A default that disappears in between simply matches
  // nothing.
  auto default_input = id_of(host.default_input_device());
  auto default_output = id_of(host.default_output_device());
  auto devices = host.devices();
  if (!devices) return fail("Could not list audio devices: " + devices.error().message());
  AudioDeviceList list;
  list.inputs = collect(*devices, true, default_input);
  // Enumerated again for the outputs, as a device may come or go in between.
  auto again = host.devices();
  if (!again) return fail("Could not list audio devices: " + again.error().message());
  list.outputs = collect(*again, false, default_output);
  return list;
}

// Matching is done on a lower-cased copy and looks for substrings, so "Access is denied" and
// "E_ACCESSDENIED" inside longer texts both match. The first match wins.
std::string friendly_capture_error(const std::string& error) {
  std::string lower = error;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* sign : {"access is denied", "0x80070005", "e_accessdenied", "permission denied"}) {
    if (lower.find(sign) != std::string::npos) {
      return std::string(platform::microphone_blocked_message());
    }
  }
  return error;
}

CapturePermissions check_capture_permissions(platform::AudioHost& host, const ScreenSizeReader& screen_size) {
  CapturePermissions result;

  auto refuse_microphone = [&](const std::string& raw) {
    std::string message = friendly_capture_error(raw);
    // The status is chosen by comparing the final text with the blocked message. An input that
    // already equals that message is therefore also reported as denied_by_os.
    result.microphone = message == platform::microphone_blocked_message() ? "denied_by_os" : "error";
    result.microphone_message = std::move(message);
  };
  if (auto mic = host.default_input_device(); !mic) {
    result.microphone = "unavailable";
    result.microphone_message = "No microphone device detected.";
  } else if (auto format = mic->default_format(); !format) {
    refuse_microphone(format.error().message());
  } else {
    // The probe asks for the device's own channels and rate in 32-bit float, and its callbacks do
    // nothing.
    platform::StreamFormat probe{format->channels, format->sample_rate, platform::SampleFormat::F32};
    auto stream = host.build_input_stream(
        *mic, probe, [](const platform::InputBuffer&) {}, [](const std::string&) {});
    if (!stream) {
      refuse_microphone(stream.error().message());
    } else {
      // The stream is released right away; building it was enough to prove access.
      stream->reset();
      result.microphone = "granted";
    }
  }

  // Only the presence of a default output device is checked. No loopback stream is opened.
  if (host.default_output_device()) {
    result.system_audio = "granted";
  } else {
    result.system_audio = "unavailable";
    result.system_audio_message = "No speaker or headphone output detected for loopback.";
  }

  // An empty reader, or one that returns nothing or a size of zero in either dimension, counts as
  // unavailable.
  auto size = screen_size ? screen_size() : std::nullopt;
  if (size && size->width >= 1 && size->height >= 1) {
    result.screen_capture = "granted";
  } else {
    result.screen_capture = "unavailable";
    result.screen_message = "Display metrics unavailable.";
  }
  return result;
}

}  // namespace orvane::audio
