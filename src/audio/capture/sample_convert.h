#pragma once
// Device samples to 32-bit float mono. Pure functions; safe on the audio layer's thread.
#include <vector>

#include "platform/audio_io.h"

namespace orvane::audio {

bool is_supported_format(platform::SampleFormat format);

// Converts `buffer` (interleaved, supported format) and down-mixes it into `out` (replaced):
// one channel passes unchanged, otherwise each complete frame becomes the mean of its channels and
// an incomplete trailing frame is dropped. An unsupported format gives no samples.
void convert_to_mono(const platform::InputBuffer& buffer, std::vector<float>& out);

}  // namespace orvane::audio
