#pragma once
// Shared values of audio capture: source kinds, segments, segmenter tuning and the device list
// shown to the pages.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace orvane::audio {

enum class SourceKind { Microphone, SystemAudio };

constexpr std::string_view to_text(SourceKind kind) {
  return kind == SourceKind::Microphone ? "microphone" : "systemAudio";
}

// 16 kHz mono speech. Times are milliseconds on the session time base (run offset included).
struct SpeechSegment {
  std::vector<float> samples;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  SourceKind source = SourceKind::Microphone;
};

struct SegmenterParams {
  float threshold = 0.55f;
  std::uint32_t hangover_ms = 650;
  std::uint32_t min_speech_ms = 250;
  std::uint32_t max_segment_ms = 8000;
};

struct CaptureRequest {
  SourceKind kind = SourceKind::Microphone;
  std::optional<std::string> device_id;  // absent: the default device of that direction
};

struct AudioDevice {
  std::string id;
  std::string name;
  bool is_default = false;
};

struct AudioDeviceList {
  std::vector<AudioDevice> inputs;
  std::vector<AudioDevice> outputs;
};

struct CapturePermissions {
  std::string microphone;
  std::string system_audio;
  std::string screen_capture;
  std::optional<std::string> microphone_message;
  std::optional<std::string> system_audio_message;
  std::optional<std::string> screen_message;
};

OrderedJson to_json(const AudioDeviceList& list);
OrderedJson to_json(const CapturePermissions& permissions);

inline constexpr std::uint32_t kTargetRate = 16000;
inline constexpr std::size_t kFrameSamples = 480;

}  // namespace orvane::audio
