// What the transcription pipeline itself costs per segment, the service left out: a 3 s segment
// handed over as capture hands it, queued, taken by a worker, answered at once by a transcriber
// double, filtered against the source's context, stored in a real database file and announced.
// Measured from submit to the "segment" event, in wall time and in the whole process's CPU time
// (the work runs on the workers). The reference stores and announces the same row directly,
// without the pipeline around it.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "bench_database.h"
#include "core/ids.h"
#include "platform/audio_io.h"
#include "quiet_stdout.h"
#include "storage/database.h"
#include "session/sessions_store.h"
#include "transcription/pipeline/pipeline.h"

namespace {

using namespace orvane;
using namespace transcription::pipeline;
using transcription::SessionMode;
namespace cloud = transcription::cloud;

constexpr const char* kSession = "bench-session";
constexpr std::size_t kSegmentSamples = 3 * 16000;

// One silent system-audio output whose stream delivers nothing: capture starts, the benchmark
// submits the segments itself.
class SilentHost final : public platform::AudioHost {
  class Output final : public platform::AudioEndpoint {
   public:
    Result<std::string> id() const override { return std::string("bench:out"); }
    Result<std::string> name() const override { return std::string("Bench Output"); }
    bool can_capture() const override { return false; }
    bool can_play() const override { return true; }
    Result<platform::StreamFormat> default_format() const override {
      return platform::StreamFormat{1, 16000, platform::SampleFormat::F32};
    }
  };
  class Stream final : public platform::InputStream {
   public:
    Status play() override { return {}; }
  };

 public:
  std::string_view host_name() const override { return "bench"; }
  Result<std::vector<std::shared_ptr<platform::AudioEndpoint>>> devices() override {
    return std::vector<std::shared_ptr<platform::AudioEndpoint>>{std::make_shared<Output>()};
  }
  std::shared_ptr<platform::AudioEndpoint> default_input_device() override { return nullptr; }
  std::shared_ptr<platform::AudioEndpoint> default_output_device() override { return std::make_shared<Output>(); }
  Result<std::unique_ptr<platform::InputStream>> build_input_stream(const platform::AudioEndpoint&,
                                                                    const platform::StreamFormat&,
                                                                    platform::DataCallback,
                                                                    platform::ErrorCallback) override {
    return std::unique_ptr<platform::InputStream>(std::make_unique<Stream>());
  }
};

// orvane.db with one session in a folder of its own, removed when done.
class SessionFile {
 public:
  SessionFile() {
    auto saved = storage::save_session_row(file_.db(), {kSession, "live", now_ms(), std::nullopt, 0, "active"});
    if (!saved) throw std::runtime_error(saved.error().message());
  }
  const std::shared_ptr<storage::Database>& db() const { return file_.shared(); }

 private:
  bench::BenchDatabase file_;
};

// A sentence of its own per segment, so no filter drops it.
std::string sentence(int n) {
  return "Could you walk me through how question " + std::to_string(n) + " was handled by the team";
}

// Counts "segment" events and lets the benchmark wait for the next one.
class SegmentCounter {
 public:
  EmitEvent emitter() {
    return [this](std::string_view, const OrderedJson& payload) {
      if (payload.value("kind", "") != "segment") return;
      {
        std::lock_guard lock(mutex_);
        ++count_;
      }
      changed_.notify_all();
    };
  }
  void wait_for(long count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return count_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  long count_ = 0;
};

void pipeline_segment(benchmark::State& state) {
  SessionFile file;
  SegmentCounter segments;
  PipelineServices services;
  services.audio_host = std::make_shared<SilentHost>();
  services.transcript = storage::transcript_sink(file.db());
  services.emit = segments.emitter();
  services.read_token = []() -> Result<std::optional<std::string>> { return std::string("bench-token"); };
  services.transcribe = [](const cloud::TranscriberConfig&, std::span<const float> samples, std::string_view) {
    return cloud::TranscribeResult(std::vector<cloud::TranscriptPiece>{
        {sentence(static_cast<int>(samples[0])), 0, static_cast<std::int64_t>(samples.size() / 16)}});
  };
  std::unique_ptr<Pipeline> pipeline;
  {
    bench::QuietStdout quiet;
    auto started = start_pipeline({kSession, SessionMode::Live, {}}, services);
    if (!started) {
      state.SkipWithError(started.error().message().c_str());
      return;
    }
    pipeline = std::move(*started);
  }

  const std::vector<float> speech(kSegmentSamples, 0.01f);
  long n = 0;
  for (auto _ : state) {
    audio::SpeechSegment segment{speech, n * 3000, n * 3000 + 3000, audio::SourceKind::SystemAudio};
    segment.samples[0] = static_cast<float>(n);
    pipeline->submit_segment(std::move(segment), false);
    segments.wait_for(++n);
  }
  bench::QuietStdout quiet;
  pipeline->shutdown(false);
}
BENCHMARK(pipeline_segment)
    ->Name("pipeline/segment")
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void pipeline_segment_reference(benchmark::State& state) {
  SessionFile file;
  const std::vector<float> speech(kSegmentSamples, 0.01f);
  long n = 0;
  for (auto _ : state) {
    audio::SpeechSegment segment{speech, n * 3000, n * 3000 + 3000, audio::SourceKind::SystemAudio};
    const storage::NewSegment row{
        new_id(), kSession, "systemAudio", segment.start_ms, segment.end_ms, sentence(static_cast<int>(n++)),
        0.85,     0.0,      now_ms()};
    if (!storage::insert_segment(*file.db(), row)) state.SkipWithError("insert failed");
    OrderedJson event;
    event["kind"] = "segment";
    event["segment"] = storage::to_json(row.record());
    benchmark::DoNotOptimize(event);
  }
}
BENCHMARK(pipeline_segment_reference)
    ->Name("pipeline/segment_reference")
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
