/*
 * Parses a WAV file held in memory into signed 16-bit samples. After checking the RIFF and WAVE
 * tags, it walks the chunks in file order. A "fmt " chunk declaring PCM, one channel,
 * kSpeechSampleRate and 16 bits must come before any "data" chunk, and the samples of the first
 * data chunk are returned. Every failure returns one of two fixed sentences.
 */
#include "wav_reader.h"

#include <optional>

namespace orvane::standin {
namespace {

std::uint32_t u16_at(std::string_view b, std::size_t at) {
  // Reads little-endian: bytes 0x34 then 0x12 give 0x1234. The caller must keep at + 1 inside the
  // view.
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
std::uint32_t u32_at(std::string_view b, std::size_t at) { return u16_at(b, at) | u16_at(b, at + 2) << 16; }

constexpr std::string_view kNotWav = "audio is not a WAV file.";
constexpr std::string_view kWrongFormat = "audio must be 16 kHz mono 16-bit PCM.";

}  // namespace

std::expected<std::vector<std::int16_t>, std::string> read_speech_wav(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return std::unexpected(std::string(kNotWav));

  bool format_ok = false;
  // The loop needs the 8-byte chunk header (4-byte id, 4-byte size) to fit; if no data chunk is
  // reached before that, the file is rejected as not WAV.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    std::string_view id = bytes.substr(at, 4);
    std::size_t size = u32_at(bytes, at + 4);
    std::size_t body = at + 8;
    if (id == "fmt ") {
      // The 16 bytes hold the format tag at 0, the channels at 2, the sample rate at 4 and the
      // bits per sample at 14.
      if (size < 16 || body + 16 > bytes.size()) return std::unexpected(std::string(kNotWav));
      const bool pcm = u16_at(bytes, body) == 1;
      const bool mono = u16_at(bytes, body + 2) == 1;
      const bool rate = u32_at(bytes, body + 4) == kSpeechSampleRate;
      const bool bits = u16_at(bytes, body + 14) == 16;
      if (!(pcm && mono && rate && bits)) return std::unexpected(std::string(kWrongFormat));
      format_ok = true;
    } else if (id == "data") {
      if (!format_ok) return std::unexpected(std::string(kNotWav));
      // A declared size of 1000 with 10 bytes left reads 5 samples; an odd last byte is dropped by
      // the halving.
      std::size_t available = std::min(size, bytes.size() - body);
      std::vector<std::int16_t> samples(available / 2);
      for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(u16_at(bytes, body + 2 * i));
      return samples;
    }
    // Stops before body + size could pass the end of the buffer or wrap the offset.
    if (size > bytes.size() - body) break;
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  return std::unexpected(std::string(kNotWav));
}

}  // namespace orvane::standin
