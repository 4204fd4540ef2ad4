/*
 * Turns float samples into a mono 16-bit PCM WAV file held in a std::string. to_pcm16 converts
 * each sample, and encode_wav writes the 44-byte header and then the samples through the
 * little-endian put_u16 and put_u32 helpers.
 */
#include "transcription/cloud/wav.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace orvane::transcription::cloud {
namespace {

// Low byte first, so 0x1234 appends 0x34 and then 0x12.
void put_u16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

// Writes the low half and then the high half, each little-endian, which gives the whole 32-bit
// value in little-endian order.
void put_u32(std::string& out, std::uint32_t v) {
  put_u16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put_u16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

std::int16_t to_pcm16(float sample) {
  if (std::isnan(sample)) return 0;
  // Example: 0.5 scales to 16383.5 and truncates to 16383, while -1.0 gives -32767.
  float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
  return static_cast<std::int16_t>(std::clamp(std::trunc(scaled), -32768.0f, 32767.0f));
}

std::string encode_wav(std::span<const float> samples) {
  constexpr std::uint16_t kChannels = 1;
  constexpr std::uint16_t kBitsPerSample = 16;
  constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
  const auto data_size = static_cast<std::uint32_t>(samples.size() * kBlockAlign);

  std::string out;
  out.reserve(kWavHeaderBytes + data_size);
  out += "RIFF";
  // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
  // sample data.
  put_u32(out, data_size + 36);
  out += "WAVE";
  out += "fmt ";
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, kChannels);
  put_u32(out, kSampleRate);
  // Byte rate: 16000 × 2 = 32000 bytes per second.
  put_u32(out, kSampleRate * kBlockAlign);
  put_u16(out, kBlockAlign);
  put_u16(out, kBitsPerSample);
  out += "data";
  put_u32(out, data_size);
  for (float sample : samples) put_u16(out, static_cast<std::uint16_t>(to_pcm16(sample)));
  return out;
}

}  // namespace orvane::transcription::cloud
