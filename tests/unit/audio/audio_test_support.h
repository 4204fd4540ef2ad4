/*
 * Test doubles for capture: a sink that records what it receives, a scripted audio host, and
 * helpers that build float signals. RecordingSink keeps segments, event names and payloads under
 * one mutex and wakes waiters through one condition variable on every change. FakeAudioHost turns
 * FakeDevice entries into endpoints. Each build_input_stream call creates a FakeStreamControl that
 * the host's map and the returned FakeStream share. The test then drives that control's deliver()
 * and fail() as if it were the stream thread, and destroying the FakeStream closes it. Hanging
 * builds wait on the host until release() is called.
 */
#pragma once
// Test doubles for audio capture: a sink that records what capture hands over, an audio host whose
// devices and faults a test scripts, and synthetic signals.
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "audio/capture/capture_sink.h"
#include "platform/audio_io.h"

namespace orvane::test {

// Thread-safe recorder. Capture threads call the overrides while the test reads copies or blocks
// in wait_for_segments.
class RecordingSink final : public audio::CaptureSink {
 public:
  struct Delivered {
    audio::SpeechSegment segment;
    bool final = false;
    std::chrono::steady_clock::time_point at;
  };

  void submit_segment(audio::SpeechSegment segment, bool final) override {
    // The flag is read without the lock. Once the wait returns, the lock is released and taken
    // again below to append, so a blocked submit records its segment only after
    // set_blocked(false).
    if (block_submits_) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !block_submits_; });
    }
    std::lock_guard lock(mutex_);
    // Stamped at append time, so the delay of a blocked submit shows up in `at`.
    segments_.push_back({std::move(segment), final, std::chrono::steady_clock::now()});
    changed_.notify_all();
  }
  void emit(std::string_view event, const OrderedJson& payload) override {
    std::lock_guard lock(mutex_);
    // names_ and events_ grow together, one entry per emit, so their indices match.
    names_.emplace_back(event);
    events_.push_back(payload);
    changed_.notify_all();
  }

  std::vector<Delivered> segments() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so callers can read it after the lock is released.
    return segments_;
  }
  std::vector<OrderedJson> events(std::string_view kind = {}) const {
    std::lock_guard lock(mutex_);
    std::vector<OrderedJson> out;
    for (const auto& e : events_)
      if (kind.empty() || e.value("kind", "") == kind) out.push_back(e);
    return out;
  }
  std::vector<std::string> event_names() const {
    std::lock_guard lock(mutex_);
    return names_;
  }
  // Waits until pred(segments) holds or the time runs out.
  bool wait_for_segments(std::function<bool(const std::vector<Delivered>&)> pred, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate runs under the mutex and is checked again after every notify from
    // submit_segment, emit or set_blocked. The result is its last value, so false means the time
    // ran out.
    return changed_.wait_for(lock, limit, [&] { return pred(segments_); });
  }
  // While set, submit_segment blocks: a stalled consumer.
  void set_blocked(bool blocked) {
    {
      std::lock_guard lock(mutex_);
      block_submits_ = blocked;
    }
    changed_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Delivered> segments_;
  std::vector<OrderedJson> events_;
  std::vector<std::string> names_;
  std::atomic<bool> block_submits_{false};
};

// A scripted device. Every fault is an optional error text.
struct FakeDevice {
  FakeDevice(std::string id_, std::string name_, bool input_,
             platform::StreamFormat format_ = {1, 16000, platform::SampleFormat::F32})
      : id(std::move(id_)), name(std::move(name_)), input(input_), format(format_) {}
  std::string id;
  std::string name;
  bool input = true;
  platform::StreamFormat format{1, 16000, platform::SampleFormat::F32};
  // When one of these is set, the matching Endpoint or host call fails with that text. play_error
  // is handed to the FakeStream and fails play().
  std::optional<std::string> id_error, name_error, format_error, build_error, play_error;
  bool hang_on_build = false;  // build blocks until the host is released
};

// The stream side a test drives: deliver() acts as the layer's stream thread.
class FakeStreamControl {
 public:
  // Returns false once the stream is closed.
  bool deliver(const platform::InputBuffer& buffer) {
    // The mutex stays held while the callback runs, so a FakeStream being destroyed waits for the
    // callback to finish. Once the stream is closed, data is refused and false is returned.
    std::lock_guard lock(mutex_);
    if (!open_ || !on_data_) return false;
    on_data_(buffer);
    return true;
  }
  bool deliver(const std::vector<float>& interleaved, std::uint16_t channels) {
    // Wraps the vector as an F32 buffer, passing its total element count.
    return deliver(
        platform::InputBuffer{interleaved.data(), interleaved.size(), platform::SampleFormat::F32, channels});
  }
  bool fail(const std::string& error) {
    std::lock_guard lock(mutex_);
    // Same closed-stream rule as deliver: the error callback runs only while the stream is open.
    if (!open_ || !on_error_) return false;
    on_error_(error);
    return true;
  }
  bool is_open() const {
    std::lock_guard lock(mutex_);
    return open_;
  }
  bool playing() const {
    std::lock_guard lock(mutex_);
    return playing_;
  }

 private:
  // The host fills in the callbacks and opens the control; the stream closes it and takes the
  // callbacks away.
  friend class FakeAudioHost;
  friend class FakeStream;
  mutable std::mutex mutex_;
  platform::DataCallback on_data_;
  platform::ErrorCallback on_error_;
  bool open_ = false;
  bool playing_ = false;
};

class FakeStream final : public platform::InputStream {
 public:
  FakeStream(std::shared_ptr<FakeStreamControl> control, std::optional<std::string> play_error)
      : control_(std::move(control)), play_error_(std::move(play_error)) {}
  ~FakeStream() override {
    // The callbacks are moved into these locals and destroyed when the destructor ends, after the
    // lock is released, so whatever they capture is released without the control's mutex held.
    platform::DataCallback data;
    platform::ErrorCallback error;
    {
      std::lock_guard lock(control_->mutex_);
      control_->open_ = false;
      data = std::move(control_->on_data_);
      error = std::move(control_->on_error_);
    }
  }
  Status play() override {
    // A scripted play error returns before playing_ is set, so playing() stays false.
    if (play_error_) return fail(*play_error_);
    std::lock_guard lock(control_->mutex_);
    control_->playing_ = true;
    return {};
  }

 private:
  std::shared_ptr<FakeStreamControl> control_;
  std::optional<std::string> play_error_;
};

class FakeAudioHost final : public platform::AudioHost {
 public:
  // Holds its own copy of the FakeDevice, so later edits to devices_list do not change endpoints
  // already handed out.
  class Endpoint final : public platform::AudioEndpoint {
   public:
    explicit Endpoint(FakeDevice d) : d_(std::move(d)) {}
    Result<std::string> id() const override {
      if (d_.id_error) return fail(*d_.id_error);
      return d_.id;
    }
    Result<std::string> name() const override {
      if (d_.name_error) return fail(*d_.name_error);
      return d_.name;
    }
    // A device is either an input or an output: inputs only capture and outputs only play.
    bool can_capture() const override { return d_.input; }
    bool can_play() const override { return !d_.input; }
    Result<platform::StreamFormat> default_format() const override {
      if (d_.format_error) return fail(*d_.format_error);
      return d_.format;
    }
    const FakeDevice& device() const { return d_; }

   private:
    FakeDevice d_;
  };

  // Public script fields. They are read on every call, so a test can change them after
  // construction.
  std::vector<FakeDevice> devices_list;
  std::optional<std::string> default_input, default_output;  // device ids
  std::optional<std::string> enumeration_error;

  // Releases any build still hanging so its thread can return.
  ~FakeAudioHost() override { release(); }

  std::string_view host_name() const override { return "fake"; }
  Result<std::vector<std::shared_ptr<platform::AudioEndpoint>>> devices() override {
    if (enumeration_error) return fail(*enumeration_error);
    std::vector<std::shared_ptr<platform::AudioEndpoint>> out;
    // Each call builds fresh endpoints copied from devices_list.
    for (const auto& d : devices_list) out.push_back(std::make_shared<Endpoint>(d));
    return out;
  }
  std::shared_ptr<platform::AudioEndpoint> default_input_device() override { return find(default_input); }
  std::shared_ptr<platform::AudioEndpoint> default_output_device() override { return find(default_output); }

  Result<std::unique_ptr<platform::InputStream>> build_input_stream(const platform::AudioEndpoint& device,
                                                                    const platform::StreamFormat& format,
                                                                    platform::DataCallback on_data,
                                                                    platform::ErrorCallback on_error) override {
    // Assumes the endpoint came from this host's devices() or default_*_device().
    const auto& d = static_cast<const Endpoint&>(device).device();
    if (d.hang_on_build) {
      std::unique_lock lock(mutex_);
      // released_ is never reset, so once release() has run, later hanging builds return at once.
      released_cv_.wait(lock, [&] { return released_; });
    }
    // Checked after the hang, so a hung build can still fail once it is released.
    if (d.build_error) return fail(*d.build_error);
    auto control = std::make_shared<FakeStreamControl>();
    control->on_data_ = std::move(on_data);
    control->on_error_ = std::move(on_error);
    // The control is fully set up before it is published in streams_, so stream() never returns a
    // half-built one.
    control->open_ = true;
    {
      std::lock_guard lock(mutex_);
      // A second build on the same id replaces the first entry. requested_format keeps the last
      // requested format.
      streams_[d.id] = control;
      formats_[d.id] = format;
    }
    streams_changed_.notify_all();
    return std::unique_ptr<platform::InputStream>(std::make_unique<FakeStream>(control, d.play_error));
  }

  // The last stream built on a device, once it exists.
  std::shared_ptr<FakeStreamControl> stream(const std::string& id,
                                            std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    // Waits up to limit for a build on this id and returns nullptr if none arrives in time.
    std::unique_lock lock(mutex_);
    streams_changed_.wait_for(lock, limit, [&] { return streams_.contains(id); });
    auto it = streams_.find(id);
    return it == streams_.end() ? nullptr : it->second;
  }
  std::optional<platform::StreamFormat> requested_format(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto it = formats_.find(id);
    // Empty if no stream has been built on that id.
    return it == formats_.end() ? std::nullopt : std::optional(it->second);
  }
  // Lets hanging builds return.
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    released_cv_.notify_all();
  }

 private:
  std::shared_ptr<platform::AudioEndpoint> find(const std::optional<std::string>& id) {
    // An unset id and an id not in devices_list both give nullptr.
    if (!id) return nullptr;
    for (const auto& d : devices_list)
      if (d.id == *id) return std::make_shared<Endpoint>(d);
    return nullptr;
  }
  std::mutex mutex_;
  std::condition_variable streams_changed_, released_cv_;
  std::map<std::string, std::shared_ptr<FakeStreamControl>> streams_;
  std::map<std::string, platform::StreamFormat> formats_;
  bool released_ = false;
};

// Synthetic signals at any rate.
inline std::vector<float> tone(std::size_t samples, float amplitude, double rate = 16000, double hz = 440) {
  // Sample i is taken at time i / rate. At 16000 Hz a 440 Hz tone repeats about every 36.4
  // samples.
  std::vector<float> out(samples);
  for (std::size_t i = 0; i < samples; ++i)
    out[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
  return out;
}
inline std::vector<float> silence(std::size_t samples) { return std::vector<float>(samples, 0.0f); }
// Broadband background (uniform white noise) with the given RMS; the same seed gives the same samples.
inline std::vector<float> room_noise(std::size_t samples, float rms, std::uint32_t seed = 1) {
  std::mt19937 gen(seed);
  const double peak = static_cast<double>(rms) * std::sqrt(3.0);  // a uniform's RMS is peak / sqrt(3)
  std::vector<float> out(samples);
  // gen() returns 32-bit values, so dividing by 2^32 gives [0, 1), which maps to [-peak, peak).
  // For example, rms 0.1 gives a peak of about 0.173.
  for (auto& x : out) x = static_cast<float>(peak * (2.0 * (static_cast<double>(gen()) / 4294967296.0) - 1.0));
  return out;
}
inline std::vector<float> mix(std::vector<float> a, const std::vector<float>& b) {
  // Adds over the shorter length only. Extra samples of a are kept; extra samples of b are
  // ignored.
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) a[i] += b[i];
  return a;
}
inline std::vector<float> concat(std::initializer_list<std::vector<float>> parts) {
  std::vector<float> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
inline std::vector<float> interleave_stereo(const std::vector<float>& mono) {
  // Each mono sample becomes one frame with equal left and right values, so the output has twice
  // as many floats.
  std::vector<float> out;
  out.reserve(mono.size() * 2);
  for (float x : mono) {
    out.push_back(x);
    out.push_back(x);
  }
  return out;
}

}  // namespace orvane::test
