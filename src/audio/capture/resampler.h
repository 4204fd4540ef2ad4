#pragma once
// Any device rate to 16 kHz: a one-pole low-pass (cut-off 7 200 Hz, only when downsampling) and
// linear interpolation between successive filtered samples. State carries across chunks, so a
// stream cut into chunks gives the same output as one long buffer.
#include <span>
#include <vector>

namespace orvane::audio {

class Resampler {
 public:
  explicit Resampler(double device_rate);
  // Appends the 16 kHz samples for `in` to `out`.
  void process(std::span<const float> in, std::vector<float>& out);
  bool passes_through() const { return pass_through_; }
  double alpha() const { return alpha_; }

 private:
  double ratio_;
  double alpha_;
  bool pass_through_;
  double y_ = 0.0;  // filtered value
  double p_ = 0.0;  // previous filtered value
  double t_ = 0.0;  // fractional position
};

}  // namespace orvane::audio
