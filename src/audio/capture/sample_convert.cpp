/*
 * Turns the audio layer's interleaved buffers into mono floats in the range -1 to 1. One template
 * walks frames and averages them, and each supported format passes it a converter that maps one
 * raw sample.
 */
#include "audio/capture/sample_convert.h"

#include <cstdint>

namespace orvane::audio {
namespace {

using platform::SampleFormat;

template <class T, class Convert>
void mix(const void* data, std::size_t samples, std::size_t channels, std::vector<float>& out, Convert convert) {
  const T* in = static_cast<const T*>(data);
  // Zero or one channel is handled as mono, one output per input sample, which avoids dividing by
  // zero.
  if (channels <= 1) {
    out.resize(samples);
    for (std::size_t i = 0; i < samples; ++i) out[i] = convert(in[i]);
    return;
  }
  // Integer division drops a trailing incomplete frame. For example, 7 samples in 2 channels give
  // 3 frames.
  const std::size_t frames = samples / channels;
  const float scale = 1.0f / static_cast<float>(channels);
  out.resize(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    const T* frame = in + f * channels;
    float sum = 0.0f;
    for (std::size_t c = 0; c < channels; ++c) sum += convert(frame[c]);
    out[f] = sum * scale;
  }
}

}  // namespace

bool is_supported_format(SampleFormat format) {
  switch (format) {
    case SampleFormat::I16:
    case SampleFormat::I32:
    case SampleFormat::U8:
    case SampleFormat::U16:
    case SampleFormat::F32:
      return true;
    default:
      return false;
  }
}

void convert_to_mono(const platform::InputBuffer& buffer, std::vector<float>& out) {
  const std::size_t channels = buffer.channels;
  switch (buffer.format) {
    case SampleFormat::I16:
      // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
      mix<std::int16_t>(buffer.data, buffer.samples, channels, out, [](std::int16_t x) { return x / 32768.0f; });
      return;
    case SampleFormat::I32:
      mix<std::int32_t>(buffer.data, buffer.samples, channels, out,
                        [](std::int32_t x) { return static_cast<float>(x / 2147483648.0); });
      return;
    case SampleFormat::U8:
      mix<std::uint8_t>(buffer.data, buffer.samples, channels, out,
                        [](std::uint8_t x) { return (static_cast<int>(x) - 128) / 128.0f; });
      return;
    case SampleFormat::U16:
      mix<std::uint16_t>(buffer.data, buffer.samples, channels, out,
                         [](std::uint16_t x) { return (static_cast<int>(x) - 32768) / 32768.0f; });
      return;
    case SampleFormat::F32:
      mix<float>(buffer.data, buffer.samples, channels, out, [](float x) { return x; });
      return;
    default:
      out.clear();
      return;
  }
}

}  // namespace orvane::audio
