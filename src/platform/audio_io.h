#pragma once
// The audio I/O layer: device enumeration, default devices, and capture streams on input devices or
// (loopback) on output devices. One implementation per OS; tests pass their own AudioHost.
//
// Threads: AudioHost and AudioEndpoint are safe to use from any thread. An InputStream calls its
// data and error callbacks on the layer's own stream thread, never after the stream is destroyed.
// Destroying a stream (closing it) must not happen on that stream thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace orvane::platform {

enum class SampleFormat { I8, I16, I24, I32, I64, U8, U16, U32, U64, F32, F64 };

// The layer's name for a format, used in messages.
constexpr std::string_view sample_format_name(SampleFormat format) {
  switch (format) {
    case SampleFormat::I8:
      return "i8";
    case SampleFormat::I16:
      return "i16";
    case SampleFormat::I24:
      return "i24";
    case SampleFormat::I32:
      return "i32";
    case SampleFormat::I64:
      return "i64";
    case SampleFormat::U8:
      return "u8";
    case SampleFormat::U16:
      return "u16";
    case SampleFormat::U32:
      return "u32";
    case SampleFormat::U64:
      return "u64";
    case SampleFormat::F32:
      return "f32";
    case SampleFormat::F64:
      return "f64";
  }
  return "unknown";
}

struct StreamFormat {
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  SampleFormat format = SampleFormat::F32;
};

// One callback's worth of interleaved samples in the stream's format. Valid only during the call.
struct InputBuffer {
  const void* data = nullptr;
  std::size_t samples = 0;  // interleaved sample count (frames x channels)
  SampleFormat format = SampleFormat::F32;
  std::uint16_t channels = 0;
};

using DataCallback = std::function<void(const InputBuffer&)>;
using ErrorCallback = std::function<void(const std::string& error)>;

// One device as the layer sees it: a snapshot taken at enumeration.
class AudioEndpoint {
 public:
  virtual ~AudioEndpoint() = default;
  // "{host}:{endpoint}", e.g. "pulse:alsa_input.usb-mic".
  virtual Result<std::string> id() const = 0;
  virtual Result<std::string> name() const = 0;
  virtual bool can_capture() const = 0;
  virtual bool can_play() const = 0;
  virtual Result<StreamFormat> default_format() const = 0;
};

// A running (or ready to run) capture stream. Closing is destruction: after the destructor returns
// no callback runs and both callbacks have been destroyed.
class InputStream {
 public:
  virtual ~InputStream() = default;
  virtual Status play() = 0;
};

class AudioHost {
 public:
  virtual ~AudioHost() = default;
  virtual std::string_view host_name() const = 0;
  // Every device in the layer's order; each tells whether it can capture and/or play.
  virtual Result<std::vector<std::shared_ptr<AudioEndpoint>>> devices() = 0;
  // Null when there is none (or the layer can't tell).
  virtual std::shared_ptr<AudioEndpoint> default_input_device() = 0;
  virtual std::shared_ptr<AudioEndpoint> default_output_device() = 0;
  // On an output device the stream captures what the device plays (loopback). The device's
  // default buffer size is used.
  virtual Result<std::unique_ptr<InputStream>> build_input_stream(const AudioEndpoint& device,
                                                                  const StreamFormat& format, DataCallback on_data,
                                                                  ErrorCallback on_error) = 0;
};

// The running OS's audio host.
std::shared_ptr<AudioHost> default_audio_host();

}  // namespace orvane::platform
