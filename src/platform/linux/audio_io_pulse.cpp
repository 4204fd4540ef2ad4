// The audio I/O layer on PulseAudio (also served by PipeWire's pulse server).
//
// Each query opens its own short-lived connection; each stream owns a connection whose threaded
// main loop is the stream thread that runs the callbacks. Every wait on the server is bounded by a
// timer on that loop, so a server that stops answering gives an error, never a hang.
#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_io.h"

namespace orvane::platform {
namespace {

// Upper bound for any single wait on the server: connecting, one query's operation, or a stream
// becoming ready. wait() arms a timer this far ahead.
constexpr pa_usec_t kServerWait = 4 * PA_USEC_PER_SEC;
// Capture delivers about this much audio per callback.
constexpr pa_usec_t kFragment = 20 * PA_USEC_PER_MSEC;
// Prefix of every endpoint id, as "pulse:<device name>"; default_output_device builds ids the same
// way to compare them.
constexpr std::string_view kHostName = "pulse";
// Exact text of a timeout. PulseHost::take_snapshot spots a stall by comparing the error message
// with this string, so every timeout must use it.
constexpr const char* kTimedOut = "the sound server did not answer in time";

// Lets unique_ptr release each PulseAudio object with that object's own free or unref call.
struct LoopDeleter {
  void operator()(pa_threaded_mainloop* loop) const { pa_threaded_mainloop_free(loop); }
};
struct ContextDeleter {
  void operator()(pa_context* context) const { pa_context_unref(context); }
};
struct StreamDeleter {
  void operator()(pa_stream* stream) const { pa_stream_unref(stream); }
};
struct OperationDeleter {
  void operator()(pa_operation* op) const { pa_operation_unref(op); }
};
using LoopPtr = std::unique_ptr<pa_threaded_mainloop, LoopDeleter>;
using ContextPtr = std::unique_ptr<pa_context, ContextDeleter>;
using StreamPtr = std::unique_ptr<pa_stream, StreamDeleter>;
using OperationPtr = std::unique_ptr<pa_operation, OperationDeleter>;

// Holds the loop's lock for a scope.
class LoopLock {
 public:
  explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

// A context on its own threaded main loop.
class Connection {
 public:
  static Result<std::unique_ptr<Connection>> open();
  ~Connection();

  pa_threaded_mainloop* loop() const { return loop_.get(); }
  pa_context* context() const { return context_.get(); }
  std::string last_error() const { return pa_strerror(pa_context_errno(context_.get())); }

  // With the loop locked: waits until done() holds or the time limit passes. Returns done().
  template <class Done>
  bool wait(Done done, pa_usec_t limit = kServerWait) {
    // Lives on this stack frame and is reached by the timer callback through its userdata pointer,
    // which is why the event is freed before this frame returns.
    struct Timer {
      pa_threaded_mainloop* loop;
      bool fired = false;
    } timer{loop_.get()};
    auto on_timer = [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
      auto* t = static_cast<Timer*>(userdata);
      t->fired = true;
      pa_threaded_mainloop_signal(t->loop, 0);
    };
    // The timer runs on the loop thread once limit microseconds pass, sets fired and wakes the
    // loop below. pa_threaded_mainloop_wait drops the lock while it sleeps, so the loop thread can
    // run the callbacks that change done().
    pa_time_event* event = pa_context_rttime_new(context_.get(), pa_rtclock_now() + limit, on_timer, &timer);
    while (!done() && !timer.fired) pa_threaded_mainloop_wait(loop_.get());
    // Freed even when done() ended the wait first, so a later firing can't write to the dead
    // Timer.
    if (event) api()->time_free(event);
    return done();
  }

  // With the loop locked: waits for an operation; cancels it when the time runs out.
  bool wait_for(pa_operation* raw) {
    // A null operation means the request was never sent, so it counts as not finished.
    if (!raw) return false;
    OperationPtr op(raw);
    bool finished = wait([&] { return pa_operation_get_state(op.get()) != PA_OPERATION_RUNNING; });
    // Cancelling keeps the operation's callback from running later, after the caller's userdata,
    // usually on its stack, has gone.
    if (!finished) pa_operation_cancel(op.get());
    return finished;
  }

  // Has PulseAudio's void* userdata shape, so it can be passed directly as a callback that wakes
  // every waiter on the loop.
  static void signal(void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

 private:
  Connection() = default;
  pa_mainloop_api* api() const { return pa_threaded_mainloop_get_api(loop_.get()); }

  LoopPtr loop_;
  ContextPtr context_;
  // Set once the loop thread runs; the destructor locks and stops the loop only then.
  bool started_ = false;
};

// Builds the loop, then the context, hooks the state callback to wake waiters, starts the loop
// thread and connects. An early return leaves the partly built object to the destructor.
Result<std::unique_ptr<Connection>> Connection::open() {
  std::unique_ptr<Connection> c(new Connection());
  c->loop_.reset(pa_threaded_mainloop_new());
  if (!c->loop_) return fail("could not create the sound server's event loop");
  c->context_.reset(pa_context_new(pa_threaded_mainloop_get_api(c->loop_.get()), "Orvane"));
  if (!c->context_) return fail("could not create a sound server connection");
  pa_context_set_state_callback(
      c->context_.get(), [](pa_context*, void* loop) { signal(loop); }, c->loop_.get());
  if (pa_threaded_mainloop_start(c->loop_.get()) < 0) return fail("could not start the sound server's event loop");
  c->started_ = true;

  LoopLock lock(c->loop());
  // PA_CONTEXT_NOAUTOSPAWN makes a missing server an error instead of starting one.
  if (pa_context_connect(c->context(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return fail(c->last_error());
  // Settled means READY, or a failed or terminated state; the states in between (connecting,
  // authorizing, setting the name) keep it waiting.
  bool settled = c->wait([&] {
    auto state = pa_context_get_state(c->context());
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
  });
  if (!settled) return fail(kTimedOut);
  if (pa_context_get_state(c->context()) != PA_CONTEXT_READY) return fail(c->last_error());
  return c;
}

// The state callback is cleared under the lock so it stops signalling. The lock's scope ends
// before pa_threaded_mainloop_stop, which must be called unlocked and joins the loop thread; only
// then are the context and loop freed, context first.
Connection::~Connection() {
  if (context_) {
    if (started_) {
      LoopLock lock(loop_.get());
      pa_context_set_state_callback(context_.get(), nullptr, nullptr);
      pa_context_disconnect(context_.get());
    } else {
      pa_context_disconnect(context_.get());
    }
  }
  if (started_) pa_threaded_mainloop_stop(loop_.get());
  context_.reset();
  loop_.reset();
}

// Formats we deliver as they are; anything else the server converts to float.
SampleFormat delivered_format(pa_sample_format_t format) {
  // Native-endian 8, 16 and 32-bit integer formats map one to one; a device reporting, say, 24-bit
  // or foreign-endian samples is offered as F32, which the server converts to.
  switch (format) {
    case PA_SAMPLE_U8:
      return SampleFormat::U8;
    case PA_SAMPLE_S16NE:
      return SampleFormat::I16;
    case PA_SAMPLE_S32NE:
      return SampleFormat::I32;
    default:
      return SampleFormat::F32;
  }
}

// Inverse of delivered_format for creating streams; an unknown SampleFormat gives nullopt, which
// connect reports as unsupported.
std::optional<pa_sample_format_t> pulse_format(SampleFormat format) {
  switch (format) {
    case SampleFormat::U8:
      return PA_SAMPLE_U8;
    case SampleFormat::I16:
      return PA_SAMPLE_S16NE;
    case SampleFormat::I32:
      return PA_SAMPLE_S32NE;
    case SampleFormat::F32:
      return PA_SAMPLE_FLOAT32NE;
    default:
      return std::nullopt;
  }
}

// A fixed description of one source or sink, copied from a snapshot. input_ decides between
// capture and playback, and record_from_ names what a capture stream connects to.
class PulseEndpoint final : public AudioEndpoint {
 public:
  PulseEndpoint(std::string name, std::string description, bool input, pa_sample_spec spec, std::string record_from)
      : name_(std::move(name)),
        description_(std::move(description)),
        input_(input),
        spec_(spec),
        record_from_(std::move(record_from)) {}

  Result<std::string> id() const override {
    if (name_.empty()) return fail("the device has no name");
    // For example, a device named "mic1" gives "pulse:mic1"; an empty name fails rather than give
    // "pulse:".
    return std::string(kHostName) + ":" + name_;
  }
  Result<std::string> name() const override {
    if (description_.empty()) return fail("the device has no description");
    return description_;
  }
  bool can_capture() const override { return input_; }
  bool can_play() const override { return !input_; }
  Result<StreamFormat> default_format() const override {
    if (!pa_sample_spec_valid(&spec_)) return fail("the device reports no valid sample format");
    // The format is what a capture would deliver, so a device in an unmapped format reports F32
    // here.
    return StreamFormat{static_cast<std::uint16_t>(spec_.channels), spec_.rate, delivered_format(spec_.format)};
  }
  // The source a capture stream reads: the device itself, or a sink's monitor.
  const std::string& record_from() const { return record_from_; }

 private:
  std::string name_;
  std::string description_;
  bool input_;
  pa_sample_spec spec_;
  std::string record_from_;
};

// default_sink and default_source hold server names; PulseHost matches them against the endpoints'
// names.
struct Snapshot {
  std::string default_sink;
  std::string default_source;
  std::vector<std::shared_ptr<PulseEndpoint>> sources;  // not monitors
  std::vector<std::shared_ptr<PulseEndpoint>> sinks;
  std::vector<std::string> monitor_sources;
};

// Opens a fresh connection and asks in turn for the server info, the sources and the sinks, each
// bounded by kServerWait. The callbacks fill snap on the loop thread while this thread waits under
// the loop lock.
Result<Snapshot> take_snapshot() {
  auto connection = Connection::open();
  if (!connection) return fail(connection.error());
  Connection& c = **connection;
  Snapshot snap;
  // Userdata shared by all three callbacks: where to write and which loop to wake.
  struct Query {
    Snapshot* snap;
    pa_threaded_mainloop* loop;
  } query{&snap, c.loop()};

  LoopLock lock(c.loop());
  auto on_server = [](pa_context*, const pa_server_info* info, void* userdata) {
    auto* q = static_cast<Query*>(userdata);
    if (info) {
      q->snap->default_sink = info->default_sink_name ? info->default_sink_name : "";
      q->snap->default_source = info->default_source_name ? info->default_source_name : "";
    }
    // Signals even when info is null, so the waiting thread wakes and sees the operation has ended
    // instead of sleeping until the timeout.
    Connection::signal(q->loop);
  };
  if (!c.wait_for(pa_context_get_server_info(c.context(), on_server, &query))) return fail(kTimedOut);

  auto on_source = [](pa_context*, const pa_source_info* info, int eol, void* userdata) {
    auto* q = static_cast<Query*>(userdata);
    // List callbacks run once per item and once more with eol set; only that last call wakes the
    // waiter. A negative eol, an error, also ends the list here.
    if (eol != 0 || !info) {
      Connection::signal(q->loop);
      return;
    }
    std::string name = info->name ? info->name : "";
    // A source that monitors a sink is kept apart from microphones; a capture reaches it through
    // that sink's record_from.
    if (info->monitor_of_sink != PA_INVALID_INDEX) {
      q->snap->monitor_sources.push_back(name);
      return;
    }
    // A real source records from itself, so its name serves as both name and record_from.
    q->snap->sources.push_back(std::make_shared<PulseEndpoint>(name, info->description ? info->description : "", true,
                                                               info->sample_spec, name));
  };
  if (!c.wait_for(pa_context_get_source_info_list(c.context(), on_source, &query))) return fail(kTimedOut);

  auto on_sink = [](pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    auto* q = static_cast<Query*>(userdata);
    if (eol != 0 || !info) {
      Connection::signal(q->loop);
      return;
    }
    // A sink records from its monitor source, so capturing it takes what it plays. A sink without
    // a monitor gets an empty record_from, which build_input_stream refuses.
    q->snap->sinks.push_back(
        std::make_shared<PulseEndpoint>(info->name ? info->name : "", info->description ? info->description : "", false,
                                        info->sample_spec, info->monitor_source_name ? info->monitor_source_name : ""));
  };
  if (!c.wait_for(pa_context_get_sink_info_list(c.context(), on_sink, &query))) return fail(kTimedOut);
  return snap;
}

// Owns a private connection whose loop thread calls on_read, on_state and on_context_state with
// this as userdata. build_input_stream constructs it and calls connect; play() uncorks it.
class PulseInputStream final : public InputStream {
 public:
  PulseInputStream(std::unique_ptr<Connection> connection, DataCallback on_data, ErrorCallback on_error,
                   StreamFormat format)
      : connection_(std::move(connection)),
        on_data_(std::move(on_data)),
        on_error_(std::move(on_error)),
        format_(format) {}

  // Under the lock, every callback is detached and the stream disconnected, so no callback can
  // reach this object once the lock is released; closing_ also keeps report() silent.
  ~PulseInputStream() override {
    if (stream_) {
      LoopLock lock(connection_->loop());
      closing_ = true;
      pa_context_set_state_callback(connection_->context(), nullptr, nullptr);
      pa_stream_set_read_callback(stream_.get(), nullptr, nullptr);
      pa_stream_set_state_callback(stream_.get(), nullptr, nullptr);
      pa_stream_disconnect(stream_.get());
    }
    // Stops the stream thread; only then are the callbacks safe to destroy.
    connection_.reset();
    // The stream is unreffed only after the connection, and with it the loop thread, is gone.
    stream_.reset();
  }

  Status connect(const std::string& source) {
    auto spec_format = pulse_format(format_.format);
    if (!spec_format) return fail(fmt_unsupported());
    pa_sample_spec spec{*spec_format, format_.sample_rate, static_cast<std::uint8_t>(format_.channels)};
    // pa_sample_spec_valid rejects, for example, a zero rate or a zero channel count.
    if (!pa_sample_spec_valid(&spec)) return fail("the requested stream format is not valid");
    pa_channel_map map;
    // PA_CHANNEL_MAP_DEFAULT lays the channels out in the server's default order for the given
    // count.
    if (!pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT))
      return fail("the requested channel count is not supported");

    LoopLock lock(connection_->loop());
    stream_.reset(pa_stream_new(connection_->context(), "Orvane capture", &spec, &map));
    if (!stream_) return fail(connection_->last_error());
    // Callbacks are set before connecting, so the first state change already wakes the wait below.
    pa_stream_set_state_callback(stream_.get(), &PulseInputStream::on_state, this);
    pa_stream_set_read_callback(stream_.get(), &PulseInputStream::on_read, this);
    pa_context_set_state_callback(connection_->context(), &PulseInputStream::on_context_state, this);

    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    // fragsize asks for about 20 ms per read: for example, 48 kHz stereo F32 gives 48000 × 0.02 ×
    // 8 = 7680 bytes. The -1 fields leave those sizes to the server.
    attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(kFragment, &spec));
    attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
    // A vanished device ends the stream rather than moving it to another device.
    auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED | PA_STREAM_DONT_MOVE);
    // START_CORKED keeps data from flowing until play(); ADJUST_LATENCY lets fragsize set the
    // source's latency.
    if (pa_stream_connect_record(stream_.get(), source.c_str(), &attr, flags) < 0)
      return fail(connection_->last_error());
    bool settled = connection_->wait([&] {
      auto state = pa_stream_get_state(stream_.get());
      return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    // A stream that never became ready keeps stream_ set, so the destructor still detaches and
    // disconnects it.
    if (!settled) return fail(kTimedOut);
    if (pa_stream_get_state(stream_.get()) != PA_STREAM_READY) return fail(connection_->last_error());
    // From here on, a stream or context failure goes to on_error_ instead of being returned.
    ready_ = true;
    return {};
  }

  // Uncorks the stream and waits for the server's answer. A success of 0 means the server refused,
  // and the context's error is returned.
  Status play() override {
    LoopLock lock(connection_->loop());
    struct Outcome {
      pa_threaded_mainloop* loop;
      int success = 0;
    } outcome{connection_->loop()};
    auto on_done = [](pa_stream*, int success, void* userdata) {
      auto* o = static_cast<Outcome*>(userdata);
      o->success = success;
      Connection::signal(o->loop);
    };
    if (!connection_->wait_for(pa_stream_cork(stream_.get(), 0, on_done, &outcome))) return fail(kTimedOut);
    if (!outcome.success) return fail(connection_->last_error());
    return {};
  }

 private:
  std::string fmt_unsupported() const {
    return "the sound server can't deliver " + std::string(sample_format_name(format_.format)) + " samples";
  }

  // On the stream thread. Reports once; a stream that fails stays silent afterwards.
  void report(const std::string& error) {
    // closing_ keeps the destructor's own disconnect from being reported as a failure.
    if (closing_ || reported_) return;
    reported_ = true;
    if (on_error_) on_error_(error);
  }

  static void on_state(pa_stream* stream, void* userdata) {
    auto* self = static_cast<PulseInputStream*>(userdata);
    // Always signals first, so connect's wait wakes on every state change.
    Connection::signal(self->connection_->loop());
    auto state = pa_stream_get_state(stream);
    // Before ready_, connect returns failures itself; they are not reported.
    if (self->ready_ && !PA_STREAM_IS_GOOD(state)) {
      // The server kills a stream whose device goes away (it may not move elsewhere).
      const bool killed =
          state == PA_STREAM_TERMINATED || pa_context_errno(self->connection_->context()) == PA_ERR_KILLED;
      self->report(killed ? "The audio device was disconnected." : self->connection_->last_error());
    }
  }

  static void on_context_state(pa_context* context, void* userdata) {
    auto* self = static_cast<PulseInputStream*>(userdata);
    Connection::signal(self->connection_->loop());
    // A dead connection ends the stream too; the error text comes from the context.
    if (self->ready_ && !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
      self->report(self->connection_->last_error());
  }

  static void on_read(pa_stream* stream, std::size_t, void* userdata) {
    auto* self = static_cast<PulseInputStream*>(userdata);
    // Bytes per sample of one channel. pulse_format can't be empty here, because connect already
    // rejected formats it can't map.
    const std::size_t sample_bytes = pa_sample_size_of_format(*pulse_format(self->format_.format));
    // Drains everything readable in one call: each peek yields one fragment, which is handed on
    // and then dropped.
    while (pa_stream_readable_size(stream) > 0) {
      const void* data = nullptr;
      std::size_t bytes = 0;
      if (pa_stream_peek(stream, &data, &bytes) < 0) {
        self->report(self->connection_->last_error());
        return;
      }
      // Zero bytes means the buffer is empty, and PulseAudio's rules say drop must not be called
      // then.
      if (bytes == 0) return;
      // A null pointer with a size is a hole in the record buffer: nothing to deliver.
      if (data && self->on_data_) {
        // The count passed is bytes / sample_bytes, samples over all channels: 7680 bytes of F32
        // give 1920.
        InputBuffer buffer{data, bytes / sample_bytes, self->format_.format, self->format_.channels};
        self->on_data_(buffer);
      }
      // Dropped for a hole too, so the read position always moves past the fragment.
      pa_stream_drop(stream);
    }
  }

  std::unique_ptr<Connection> connection_;
  StreamPtr stream_;
  DataCallback on_data_;
  ErrorCallback on_error_;
  StreamFormat format_;
  bool ready_ = false;     // written under the loop lock
  bool closing_ = false;   // written under the loop lock
  bool reported_ = false;  // stream thread only
};

class PulseHost final : public AudioHost {
 public:
  std::string_view host_name() const override { return kHostName; }

  // A server that does not answer fails the calls that follow closely without waiting again (a
  // listing asks four times); any answer is always read fresh.
  Result<Snapshot> take_snapshot() {
    std::lock_guard lock(mutex_);
    // For example, a timeout at t = 0 makes the calls before t = 2 s fail at once with the same
    // message; at t = 2 s a new snapshot is tried.
    if (stalled_ && std::chrono::steady_clock::now() - stalled_at_ < kStallReuse) return fail(*stalled_);
    auto snap = orvane::platform::take_snapshot();
    // Any outcome other than a timeout, success or another error, clears the remembered stall.
    stalled_.reset();
    if (!snap && snap.error().message() == kTimedOut) {
      stalled_ = snap.error().message();
      stalled_at_ = std::chrono::steady_clock::now();
    }
    return snap;
  }

  Result<std::vector<std::shared_ptr<AudioEndpoint>>> devices() override {
    auto snap = take_snapshot();
    if (!snap) return fail(snap.error());
    std::vector<std::shared_ptr<AudioEndpoint>> out;
    // Sources come before sinks; monitor sources are not offered as devices.
    for (auto& d : snap->sources) out.push_back(d);
    for (auto& d : snap->sinks) out.push_back(d);
    return out;
  }

  // A monitor as the server's default source is no microphone: there is no default input then.
  std::shared_ptr<AudioEndpoint> default_input_device() override {
    auto snap = take_snapshot();
    if (!snap) return nullptr;
    for (auto& d : snap->sources)
      if (d->record_from() == snap->default_source) return d;
    return nullptr;
  }

  std::shared_ptr<AudioEndpoint> default_output_device() override {
    auto snap = take_snapshot();
    if (!snap) return nullptr;
    for (auto& d : snap->sinks)
      if (d->id() == std::string(kHostName) + ":" + snap->default_sink) return d;
    return nullptr;
  }

  Result<std::unique_ptr<InputStream>> build_input_stream(const AudioEndpoint& device, const StreamFormat& format,
                                                          DataCallback on_data, ErrorCallback on_error) override {
    // Only endpoints made by this host carry a record_from, so any other AudioEndpoint is refused.
    auto* endpoint = dynamic_cast<const PulseEndpoint*>(&device);
    if (!endpoint) return fail("the device does not belong to the sound server");
    if (endpoint->record_from().empty()) return fail("the device has nothing to capture from");
    // Each stream gets a connection of its own, separate from the ones snapshots use.
    auto connection = Connection::open();
    if (!connection) return fail(connection.error());
    auto stream =
        std::make_unique<PulseInputStream>(std::move(*connection), std::move(on_data), std::move(on_error), format);
    // A failed connect drops the stream here; its destructor detaches and closes the connection.
    if (auto ok = stream->connect(endpoint->record_from()); !ok) return fail(ok.error());
    return std::unique_ptr<InputStream>(std::move(stream));
  }

 private:
  // How long a timeout keeps failing later snapshots without asking the server again.
  static constexpr auto kStallReuse = std::chrono::seconds(2);
  std::mutex mutex_;
  std::optional<std::string> stalled_;
  std::chrono::steady_clock::time_point stalled_at_;
};

}  // namespace

// Built once, on the first call, and shared by every caller afterwards.
std::shared_ptr<AudioHost> default_audio_host() {
  static auto host = std::make_shared<PulseHost>();
  return host;
}

}  // namespace orvane::platform
