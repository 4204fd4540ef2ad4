#pragma once
// A speech segment as the WAV file the cloud transcriber receives: 16 kHz mono 16-bit PCM behind the
// plain 44-byte header. Pure functions, any thread.
#include <cstdint>
#include <span>
#include <string>

namespace orvane::transcription::cloud {

inline constexpr std::uint32_t kSampleRate = 16000;
inline constexpr std::size_t kWavHeaderBytes = 44;

// Clamped to [-1, 1], scaled by 32767 and truncated toward zero; NaN becomes 0.
std::int16_t to_pcm16(float sample);

// The header (sizes little-endian) followed by one 16-bit sample per input sample.
std::string encode_wav(std::span<const float> samples);

}  // namespace orvane::transcription::cloud
