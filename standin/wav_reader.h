#pragma once
// Reads the audio of a transcription request: a RIFF/WAVE file of 16 kHz mono 16-bit PCM, as the app
// sends it. Pure function, any thread.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::standin {

inline constexpr std::uint32_t kSpeechSampleRate = 16000;

// The samples, or the sentence a 400 reply carries. A data chunk whose size runs past the end of
// the file (writers that stream leave it open) holds the rest of the file.
std::expected<std::vector<std::int16_t>, std::string> read_speech_wav(std::string_view bytes);

}  // namespace orvane::standin
