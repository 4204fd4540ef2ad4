#include "audio/capture/resampler.h"

#include <cmath>
#include <numbers>

#include "audio/capture/types.h"

namespace orvane::audio {

Resampler::Resampler(double device_rate)
    : ratio_(device_rate / kTargetRate),
      alpha_(device_rate >= 16001.0 ? (1.0 / device_rate) / (1.0 / (2.0 * std::numbers::pi * 7200.0) + 1.0 / device_rate)
                                    : 1.0),
      pass_through_(std::abs(ratio_ - 1.0) < 2.220446049250313e-16) {}

void Resampler::process(std::span<const float> in, std::vector<float>& out) {
  if (pass_through_) {
    out.insert(out.end(), in.begin(), in.end());
    return;
  }
  // Reserve the upper bound so the loop below never reallocates.
  out.reserve(out.size() + static_cast<std::size_t>(static_cast<double>(in.size()) / ratio_) + 2);
  double y = y_, p = p_, t = t_;
  const double alpha = alpha_, ratio = ratio_;
  for (float x : in) {
    y += (x - y) * alpha;
    while (t < 1.0) {
      out.push_back(static_cast<float>(p + t * (y - p)));
      t += ratio;
    }
    t -= 1.0;
    p = y;
  }
  y_ = y;
  p_ = p;
  t_ = t;
}

}  // namespace orvane::audio
