/*
 * Starts and stops audio capture for each requested source, using two threads per source. A
 * capture thread opens the device and reports readiness through a promise. It then keeps the
 * stream open until its stop latch closes, while the stream's callbacks push mono chunks into a
 * bounded channel. A processing thread drains that channel into a SourceProcessor that writes to
 * the capture sink, and ends when the channel closes or a stream error arrives. start_capture
 * keeps every source that started and succeeds when at least one did. stop_capture closes each
 * latch, detaches the capture thread and joins the processing thread.
 */
#include "audio/capture/capture.h"
#include "platform/os_texts.h"

#include <fmt/format.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>

#include "audio/capture/channel.h"
#include "audio/capture/sample_convert.h"
#include "audio/capture/devices.h"
#include "audio/capture/source_processor.h"
#include "core/logging.h"
#include "core/thread_name.h"

namespace orvane::audio {

// A one-shot latch: once closed it stays closed, and every waiter, present or later, returns.
class StopState {
 public:
  void close() {
    {
      std::lock_guard lock(mutex_);
      // The flag is set under the lock so a waiter can't miss it between its check and its sleep.
      stopped_ = true;
    }
    wake_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    // The predicate handles spurious wakeups and returns at once if close came first.
    wake_.wait(lock, [this] { return stopped_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
};

StopSender& StopSender::operator=(StopSender&& other) noexcept {
  // Assigning over a sender first closes the latch it held, so the thread waiting on it stops;
  // self-assignment changes nothing.
  if (this != &other) {
    if (state_) state_->close();
    state_ = std::move(other.state_);
  }
  return *this;
}
// Destroying a sender that holds a latch counts as a stop.
StopSender::~StopSender() {
  if (state_) state_->close();
}
void StopSender::send() {
  if (state_) state_->close();
}

namespace {

// One message on the channel: samples for data, or a set error with no samples for a stream
// failure.
struct AudioChunk {
  std::vector<float> samples;
  std::optional<std::string> error;  // set for a stream error
};

struct ReadyInfo {
  std::string name;
  std::uint32_t rate = 0;
};
using ReadyReply = Result<ReadyInfo>;

std::string in_quotes(const std::string& name) { return "\"" + name + "\""; }

// Runs on the capture thread. The stream is an out-parameter, so the opened stream outlives this
// call and stays with the capture thread until stop.
ReadyReply open_and_start(platform::AudioHost& host, const CaptureRequest& request, Sender<AudioChunk> sender,
                          std::shared_ptr<std::atomic<std::uint64_t>> dropped,
                          std::shared_ptr<std::atomic<bool>> failed, std::unique_ptr<platform::InputStream>& stream) {
  const bool input = request.kind == SourceKind::Microphone;
  auto devices = host.devices();
  if (!devices) return fail("Could not list audio devices: " + devices.error().message());

  std::shared_ptr<platform::AudioEndpoint> device;
  // A requested id is matched only among devices of the right direction: capture for the
  // microphone and playback for system audio. No match falls back to the default with a warning.
  if (request.device_id) {
    for (const auto& d : *devices) {
      if (!d || (input ? !d->can_capture() : !d->can_play())) continue;
      if (auto id = d->id(); id && *id == *request.device_id) {
        device = d;
        break;
      }
    }
    if (!device)
      log::warn(log::kAudioCapture,
                fmt::format("{} device {} not found; using the default", to_text(request.kind), *request.device_id));
  }
  if (!device) device = input ? host.default_input_device() : host.default_output_device();
  if (!device) {
    return fail(input ? std::string(platform::no_microphone_message())
                      : std::string("No speaker or headphone output found for system audio."));
  }

  // A device without a name is reported with an empty one.
  std::string name = device->name().value_or("");
  auto format = device->default_format();
  if (!format) return fail(fmt::format("Could not read the format of {}: {}", name, format.error().message()));
  if (!is_supported_format(format->format))
    return fail(fmt::format("Unsupported audio format {}", platform::sample_format_name(format->format)));

  // The error callback marks the source failed and sends an error chunk that ends processing. If
  // try_send refuses that chunk, the failed flag is still set.
  platform::ErrorCallback on_error = [sender, failed](const std::string& error) mutable {
    log::error(log::kAudioCapture, "Audio stream error: " + error);
    failed->store(true);
    sender.try_send(AudioChunk{{}, error});
  };
  // The only allocation is this chunk's own buffer, sized by the layer's callback buffer.
  platform::DataCallback on_data = [sender = std::move(sender), dropped](const platform::InputBuffer& buffer) mutable {
    AudioChunk chunk;
    convert_to_mono(buffer, chunk.samples);
    // A chunk that try_send refuses is counted in dropped, which stop_capture later reports.
    if (!sender.try_send(std::move(chunk))) dropped->fetch_add(1, std::memory_order_relaxed);
  };
  auto built = host.build_input_stream(*device, *format, std::move(on_data), std::move(on_error));
  if (!built) return fail(friendly_capture_error("Could not open the audio device: " + built.error().message()));
  stream = std::move(*built);
  if (auto started = stream->play(); !started)
    return fail(fmt::format("Could not start {}: {}", name, started.error().message()));
  return ReadyInfo{name, format->sample_rate};
}

void capture_main(std::shared_ptr<platform::AudioHost> host, CaptureRequest request, Sender<AudioChunk> sender,
                  std::shared_ptr<std::atomic<std::uint64_t>> dropped, std::shared_ptr<std::atomic<bool>> failed,
                  std::promise<ReadyReply> ready, std::shared_ptr<StopState> stop) {
  name_this_thread(fmt::format("capture-{}", to_text(request.kind)));
  std::unique_ptr<platform::InputStream> stream;
  try {
    auto reply = open_and_start(*host, request, std::move(sender), dropped, failed, stream);
    const bool ok = reply.has_value();
    // The reply is delivered before it is checked, so the starter learns of failure as well as
    // success. On failure the thread ends and releases any stream it opened.
    ready.set_value(std::move(reply));
    if (!ok) return;
  } catch (const std::exception& e) {
    // The starter sees a thread that ended without a reply.
    log::error(log::kAudioCapture, fmt::format("Capture of {} failed: {}", to_text(request.kind), e.what()));
    return;
  }
  // Blocks until the latch closes, either through stop_capture, a failed start or the source's
  // StopSender being destroyed.
  stop->wait();
  // Closing the stream drops the callbacks and their senders; that ends the processing thread.
  stream.reset();
}

void processing_main(Receiver<AudioChunk> receiver, SourceProcessor::Config config, CaptureSink* sink) {
  name_this_thread(fmt::format("process-{}", to_text(config.kind)));
  try {
    // Each chunk is timestamped with the processor's clock when it is taken off the channel.
    SourceProcessor processor(config, *sink, SourceProcessor::Clock::now());
    // The loop ends when receive yields nothing.
    while (auto chunk = receiver.receive()) {
      // A stream error ends processing early; the processor sees the error before its end.
      if (chunk->error) {
        processor.on_stream_error(*chunk->error);
        break;
      }
      processor.on_samples(chunk->samples, SourceProcessor::Clock::now());
    }
    // From here on the callbacks count what they send as dropped.
    receiver.reset();
    processor.on_end();
  } catch (const std::exception& e) {
    log::error(log::kAudioCapture, fmt::format("Audio processing of {} failed: {}", to_text(config.kind), e.what()));
  }
}

}  // namespace

// Destroying the sources stops whatever still runs.
CaptureSources::~CaptureSources() { stop_capture(*this); }

Status start_capture(CaptureSources& sources, const CaptureOptions& options,
                     const std::vector<CaptureRequest>& requests, const SegmenterParams& params, bool link_sources,
                     std::int64_t time_offset_ms) {
  bool has_microphone = false, has_system = false;
  for (const auto& r : requests) (r.kind == SourceKind::Microphone ? has_microphone : has_system) = true;
  // Linking applies only when requested and both a microphone and a system-audio request are
  // present; for example, two microphone requests stay unlinked even with link_sources set.
  const bool linked = link_sources && has_microphone && has_system;
  auto system_speech = linked ? std::make_shared<std::atomic<bool>>(false) : nullptr;
  std::vector<std::string> messages;

  for (const auto& request : requests) {
    // In a linked pair, system audio leads and the microphone follows, and both share the
    // system_speech flag created above.
    const LinkRole role = !linked                                   ? LinkRole::None
                          : request.kind == SourceKind::SystemAudio ? LinkRole::Leader
                                                                    : LinkRole::Follower;
    // Each source gets its own bounded channel, counters, stop latch and readiness promise.
    auto [sender, receiver] = make_channel<AudioChunk>(kChunkQueueCapacity);
    auto dropped = std::make_shared<std::atomic<std::uint64_t>>(0);
    auto failed = std::make_shared<std::atomic<bool>>(false);
    auto stop_state = std::make_shared<StopState>();
    StopSender stop(stop_state);
    std::promise<ReadyReply> ready;
    auto reply = ready.get_future();

    std::string failure;
    std::thread capture_thread;
    try {
      capture_thread = std::thread(capture_main, options.host, request, std::move(sender), dropped, failed,
                                   std::move(ready), stop_state);
    } catch (const std::system_error& e) {
      failure = fmt::format("Could not start capture thread: {}", e.what());
    }

    ReadyInfo info;
    if (failure.empty()) {
      // The wait is bounded by ready_limit. A timeout and a thread that ended without a reply,
      // which makes get throw future_error, both read as the device not responding.
      if (reply.wait_for(options.ready_limit) != std::future_status::ready) {
        failure = "Audio device did not respond";
      } else {
        try {
          auto answer = reply.get();
          if (answer)
            info = std::move(*answer);
          else
            failure = answer.error().message();
        } catch (const std::future_error&) {
          failure = "Audio device did not respond";
        }
      }
    }

    if (!failure.empty()) {
      // A late reply finds its stop channel closed and closes the stream again.
      stop.send();
      // The thread is detached, not joined, because after a timeout it may still be opening the
      // device.
      if (capture_thread.joinable()) capture_thread.detach();
      log::error(log::kPipeline, fmt::format("Could not start {}: {}", to_text(request.kind), failure));
      if (options.sink) options.sink->emit(kPipelineEvent, source_failed_event(request.kind, failure));
      // The failed kind is recorded and the next request is tried, so one failing device doesn't
      // stop the others.
      sources.failed_kinds.push_back(request.kind);
      messages.push_back(std::move(failure));
      continue;
    }

    log::info(log::kAudioCapture,
              fmt::format("Capturing {} from {} at {} Hz", to_text(request.kind), in_quotes(info.name), info.rate));
    SourceProcessor::Config config;
    config.kind = request.kind;
    config.device_rate = info.rate;
    config.params = params;
    config.role = role;
    config.system_speech = system_speech;
    config.time_offset_ms = time_offset_ms;
    std::thread processing_thread;
    try {
      processing_thread = std::thread(processing_main, std::move(receiver), config, options.sink);
    } catch (const std::system_error& e) {
      stop.send();
      capture_thread.detach();
      // A processing thread that can't start ends the whole start at once; sources that already
      // started remain in sources.running.
      return fail(fmt::format("Could not start audio processing: {}", e.what()));
    }

    RunningSource source;
    source.kind = request.kind;
    source.device_name = info.name;
    source.capture_thread = std::move(capture_thread);
    source.processing_thread = std::move(processing_thread);
    source.stop = std::move(stop);
    source.dropped_chunks = dropped;
    source.failed = failed;
    sources.running.push_back(std::move(source));
  }

  // One running source is enough for success. Otherwise the failure messages are joined with
  // single spaces, so "A" and "B" give "A B".
  if (!sources.running.empty()) return {};
  std::string joined;
  for (const auto& m : messages) joined += (joined.empty() ? "" : " ") + m;
  return fail(joined);
}

void stop_capture(CaptureSources& sources) {
  for (auto& source : sources.running) {
    const auto dropped = source.dropped_chunks ? source.dropped_chunks->load() : 0;
    if (dropped > 0) {
      log::warn(log::kPipeline, fmt::format("{} ({}) dropped {} audio chunks", to_text(source.kind),
                                            in_quotes(source.device_name), dropped));
    }
    log::info(log::kPipeline,
              fmt::format("Stopped capturing {} from {}", to_text(source.kind), in_quotes(source.device_name)));
    // Closing the latch lets the capture thread drop its stream, which closes the channel and ends
    // the processing thread joined below; the capture thread itself is not waited for.
    source.stop.send();
    if (source.capture_thread.joinable()) source.capture_thread.detach();
    if (source.processing_thread.joinable()) source.processing_thread.join();
  }
  sources.running.clear();
}

}  // namespace orvane::audio
