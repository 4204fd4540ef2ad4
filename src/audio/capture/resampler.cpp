#include "audio/capture/resampler.h"

#include <cmath>
#include <numbers>

#include "audio/capture/types.h"

namespace orvane::audio {

Resampler::Resampler(double device_rate)
    : ratio_(device_rate / kTargetRate),
      alpha_(device_rate >= 16001.0
                 ? (1.0 / device_rate) / (1.0 / (2.0 * std::numbers::pi * 7200.0) + 1.0 / device_rate)
                 : 1.0),
      pass_through_(std::abs(ratio_ - 1.0) < 2.220446049250313e-16) {}

void Resampler::process(std::span<const float> in, std::vector<float>& out) {
  if (pass_through_) {
    out.insert(out.end(), in.begin(), in.end());
    return;
  }
  // Writes into room for the most outputs this chunk can give, then trims: no per-sample checks.
  const std::size_t first = out.size();
  out.resize(first + static_cast<std::size_t>(static_cast<double>(in.size()) / ratio_) + 2);
  float* dst = out.data() + first;
  double y = y_, p = p_, t = t_;
  // y + (x - y) * alpha, arranged so only one multiply-add depends on the previous sample.
  const double alpha = alpha_, keep = 1.0 - alpha_, ratio = ratio_;
  for (float x : in) {
    y = y * keep + alpha * x;
    while (t < 1.0) {
      *dst++ = static_cast<float>(p + t * (y - p));
      t += ratio;
    }
    t -= 1.0;
    p = y;
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  y_ = y;
  p_ = p;
  t_ = t;
}

}  // namespace orvane::audio
