// The capture processing chain on 60 s of 48 kHz stereo speech-like sound, and our resampler
// against libsamplerate's linear converter on the same input.
#include <benchmark/benchmark.h>
#include <samplerate.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "audio/capture/resampler.h"
#include "audio/capture/sample_convert.h"
#include "audio/capture/source_processor.h"

namespace {

using namespace orvane;
using namespace orvane::audio;

// kRate is a double so the phase step and the 16000.0 / kRate ratio divide without truncation. At
// 48 000 frames per second for 60 seconds the signal holds 2 880 000 frames, which is 5 760 000
// interleaved samples.
constexpr double kRate = 48000;
constexpr int kSeconds = 60;
// The count is in frames. A chunk covers kChunkFrames * 2 int16 values of the interleaved stereo
// signal but only kChunkFrames floats of the mono copy.
constexpr std::size_t kChunkFrames = 960;  // 20 ms, as the capture layer delivers

// Voiced phrases (a 110-190 Hz voice with harmonics, syllables at about 4 Hz) between pauses, over
// a faint noise floor; the two channels differ slightly. Interleaved 16-bit stereo.
const std::vector<std::int16_t>& speech_like() {
  // The signal is built once, on the first call, and shared by every benchmark. The fixed seed 7
  // gives each run the same signal, so segment counts can be compared between runs.
  static const std::vector<std::int16_t> signal = [] {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-1, 1), phrase_len(1.0, 4.0), pause_len(0.3, 1.2), pitch(110, 190);
    const std::size_t frames = std::size_t(kRate) * kSeconds;
    std::vector<std::int16_t> out(frames * 2);
    std::size_t i = 0;
    double phase = 0;
    while (i < frames) {
      // Each outer pass draws one phrase and one pause. For example, a phrase_len of 2.5 gives 120
      // 000 voiced frames, and a pause_len of 0.5 then gives 24 000 noise-only frames. The inner
      // loop also stops at frames, so the last phrase may be cut short.
      const std::size_t speak = std::size_t(phrase_len(random) * kRate), pause = std::size_t(pause_len(random) * kRate);
      const double f0 = pitch(random);
      for (std::size_t k = 0; k < speak + pause && i < frames; ++k, ++i) {
        double x = 0.002 * noise(random);
        if (k < speak) {
          const double t = double(k) / kRate;
          // sin² of 4πt repeats every 0.25 s, giving the syllable envelope. t restarts at zero
          // with k in each phrase, so every phrase opens on a silent edge.
          const double syllable = std::pow(std::sin(std::numbers::pi * 4.0 * t), 2);
          // The phase is accumulated rather than computed as f0 * t, so the ±5 % pitch wobble at
          // 0.7 Hz changes the frequency without jumps in the waveform. The phase carries over
          // between phrases.
          phase += 2 * std::numbers::pi * f0 * (1 + 0.05 * std::sin(2 * std::numbers::pi * 0.7 * t)) / kRate;
          double voice = 0;
          // Harmonic h has amplitude 1/h. The eight weights sum to about 2.72, so 0.25 * syllable
          // * voice stays within about ±0.68 before the noise is added.
          for (int h = 1; h <= 8; ++h) voice += std::sin(h * phase) / h;
          x += 0.25 * syllable * voice + 0.01 * syllable * noise(random);
        }
        // The left channel takes x and the right takes 0.9 x. Clamping before scaling by 32767
        // keeps the cast inside the int16 range.
        out[2 * i] = std::int16_t(std::clamp(x, -1.0, 1.0) * 32767);
        out[2 * i + 1] = std::int16_t(std::clamp(0.9 * x, -1.0, 1.0) * 32767);
      }
    }
    return out;
  }();
  return signal;
}

// This is the mono float copy fed to both resampler benchmarks. It is converted once from the
// interleaved I16 buffer, whose size is given in samples with 2 channels.
const std::vector<float>& speech_like_mono() {
  static const std::vector<float> mono = [] {
    std::vector<float> out;
    const auto& s = speech_like();
    convert_to_mono(platform::InputBuffer{s.data(), s.size(), platform::SampleFormat::I16, 2}, out);
    return out;
  }();
  return mono;
}

// The sink counts what the processor hands it. DoNotOptimize on the segment's samples keeps that
// work from being optimised away; the bool argument is ignored.
class CountingSink final : public CaptureSink {
 public:
  void submit_segment(SpeechSegment segment, bool) override {
    ++segments;
    benchmark::DoNotOptimize(segment.samples.data());
  }
  void emit(std::string_view, const OrderedJson&) override { ++events; }
  std::size_t segments = 0, events = 0;
};

// Each iteration builds a fresh sink, processor and clock, so no state carries from one run into
// the next. The segments counter reports the last iteration's count.
void BM_CaptureChain(benchmark::State& state) {
  const auto& signal = speech_like();
  std::size_t segments = 0;
  for (auto _ : state) {
    CountingSink sink;
    SourceProcessor::Config config;
    config.kind = SourceKind::SystemAudio;
    config.device_rate = kRate;
    // The clock starts at the default time point and advances exactly 20 ms per chunk, which
    // matches 960 frames at 48 kHz. The processor therefore sees audio time, not wall time.
    auto now = SourceProcessor::Clock::time_point{};
    SourceProcessor processor(config, sink, now);
    std::vector<float> mono;
    for (std::size_t at = 0; at < signal.size(); at += kChunkFrames * 2) {
      // At 1920 values per chunk the 5 760 000 samples split into exactly 3000 chunks. n guards
      // against a shorter last chunk if the length changes.
      const std::size_t n = std::min(kChunkFrames * 2, signal.size() - at);
      convert_to_mono(platform::InputBuffer{signal.data() + at, n, platform::SampleFormat::I16, 2}, mono);
      now += std::chrono::milliseconds(20);
      processor.on_samples(mono, now);
    }
    // on_end is called before sink.segments is read, so the count includes whatever the processor
    // delivers at the end of input.
    processor.on_end();
    segments = sink.segments;
  }
  // With kIsIterationInvariantRate the counter reports 60 seconds divided by the time per
  // iteration, that is, how many times faster than real time the chain runs.
  state.counters["realtime_x"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["segments"] = double(segments);
}
BENCHMARK(BM_CaptureChain)->Unit(benchmark::kMillisecond);

void BM_Resample48kTo16k(benchmark::State& state) {
  const auto& in = speech_like_mono();
  std::vector<float> out;
  // Output at 16 kHz is a third of the input length; 16 extra slots give slack. Reserving up front
  // keeps reallocation out of the timed loop.
  out.reserve(in.size() / 3 + 16);
  for (auto _ : state) {
    // A new Resampler per iteration makes every pass start from the same state.
    Resampler resampler(kRate);
    out.clear();
    // The input goes in 960-frame spans, the chunk size the capture layer delivers.
    for (std::size_t at = 0; at < in.size(); at += kChunkFrames)
      resampler.process(std::span(in).subspan(at, std::min(kChunkFrames, in.size() - at)), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["realtime_x"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Resample48kTo16k)->Unit(benchmark::kMillisecond);

void BM_Resample48kTo16k_reference(benchmark::State& state) {
  const auto& in = speech_like_mono();
  // The buffer is sized rather than reserved, because libsamplerate writes through a raw pointer:
  // 2 880 000 / 3 + 16 = 960 016 floats.
  std::vector<float> out(in.size() / 3 + 16);
  int error = 0;
  SRC_STATE* src = src_new(SRC_LINEAR, 1, &error);
  if (!src) {
    state.SkipWithError(src_strerror(error));
    return;
  }
  for (auto _ : state) {
    // src_reset clears the converter between iterations, matching the fresh Resampler in the
    // benchmark above.
    src_reset(src);
    std::size_t written = 0;
    for (std::size_t at = 0; at < in.size(); at += kChunkFrames) {
      SRC_DATA data{};
      data.data_in = in.data() + at;
      data.input_frames = long(std::min(kChunkFrames, in.size() - at));
      data.data_out = out.data() + written;
      // The room offered is what is left after `written`, so each chunk's output is appended after
      // the previous chunk's.
      data.output_frames = long(out.size() - written);
      data.src_ratio = 16000.0 / kRate;
      // end_of_input becomes true on the last chunk, which lets the converter finish its output.
      data.end_of_input = at + kChunkFrames >= in.size();
      if (src_process(src, &data) != 0) {
        state.SkipWithError("src_process failed");
        break;
      }
      // Only output_frames_gen frames were actually written, and the write position advances by
      // that count.
      written += std::size_t(data.output_frames_gen);
    }
    benchmark::DoNotOptimize(out.data());
  }
  // The converter is also released when the loop ends early after an error.
  src_delete(src);
  state.counters["realtime_x"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Resample48kTo16k_reference)->Unit(benchmark::kMillisecond);

}  // namespace
