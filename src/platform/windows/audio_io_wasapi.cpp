// The audio I/O layer on WASAPI: endpoints from the multimedia device enumerator (capture endpoints
// can capture, render endpoints can play and, in loopback mode, be captured), each stream on a
// thread of its own, event-driven in shared mode. Ids are "wasapi:{endpoint id}".
#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>
// The property keys are defined here (no import library has PKEY_Device_FriendlyName).
#include <initguid.h>
#include <functiondiscoverykeys_devpkey.h>

#include <fmt/format.h>

#include <atomic>
#include <future>
#include <thread>

#include "core/thread_name.h"
#include "platform/audio_io.h"
#include "platform/windows/win_text.h"

namespace orvane::platform {
namespace {

// Also returned as host_name, so the host's name and the prefix of every endpoint id are the same
// string.
constexpr std::string_view kHost = "wasapi";

// COM for the calling thread, multithreaded; a thread that has another model already keeps it.
class ComScope {
 public:
  // CoInitializeEx returns S_FALSE when the thread already has the multithreaded model; that
  // counts as success and needs its own CoUninitialize. A thread in another model gets
  // RPC_E_CHANGED_MODE, a failure, and is left as it is.
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }

 private:
  HRESULT result_;
};

// Owns one COM reference and releases it on destruction; copying is deleted so no reference is
// released twice.
template <class T>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() { reset(); }
  // Releases any reference already held before handing out the slot, so reusing a Com as an
  // out-parameter doesn't leak the earlier object.
  T** put() {
    reset();
    return &pointer_;
  }
  void reset() {
    if (pointer_) pointer_->Release();
    pointer_ = nullptr;
  }
  T* operator->() const { return pointer_; }
  T* get() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  T* pointer_ = nullptr;
};

// When win::error_text's result starts with "error ", the HRESULT itself is shown instead, as
// eight upper-case hex digits of its unsigned value, so a failure code never prints as a negative
// number.
std::string hresult_text(HRESULT hr) {
  std::string text = win::error_text(static_cast<unsigned long>(hr));
  if (text.rfind("error ", 0) == 0) return fmt::format("HRESULT 0x{:08X}", static_cast<unsigned>(hr));
  return text;
}

std::unexpected<Error> fail_hr(HRESULT hr) { return fail(hresult_text(hr)); }

// Channels and rate are copied as they are; only the format tag and the container bits pick the
// sample type.
Result<StreamFormat> stream_format_of(const WAVEFORMATEX* wave) {
  StreamFormat format;
  format.channels = wave->nChannels;
  format.sample_rate = wave->nSamplesPerSec;
  WORD tag = wave->wFormatTag;
  WORD bits = wave->wBitsPerSample;
  // An extensible header carries its real type in SubFormat, read only when the 22 extra bytes of
  // WAVEFORMATEXTENSIBLE are present. For example, an extensible float at 32 bits becomes F32,
  // while an unknown SubFormat keeps the extensible tag and falls through to the failure below.
  if (tag == WAVE_FORMAT_EXTENSIBLE && wave->cbSize >= 22) {
    auto* extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(wave);
    if (IsEqualGUID(extensible->SubFormat, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT)) tag = WAVE_FORMAT_IEEE_FLOAT;
    else if (IsEqualGUID(extensible->SubFormat, KSDATAFORMAT_SUBTYPE_PCM)) tag = WAVE_FORMAT_PCM;
    // The container size decides the layout in memory; valid bits may be fewer.
  }
  if (tag == WAVE_FORMAT_IEEE_FLOAT && bits == 32) format.format = SampleFormat::F32;
  else if (tag == WAVE_FORMAT_IEEE_FLOAT && bits == 64) format.format = SampleFormat::F64;
  else if (tag == WAVE_FORMAT_PCM && bits == 8) format.format = SampleFormat::U8;
  else if (tag == WAVE_FORMAT_PCM && bits == 16) format.format = SampleFormat::I16;
  else if (tag == WAVE_FORMAT_PCM && bits == 24) format.format = SampleFormat::I24;
  else if (tag == WAVE_FORMAT_PCM && bits == 32) format.format = SampleFormat::I32;
  else return fail(fmt::format("unknown wave format {} with {} bits", tag, bits));
  return format;
}

// Always builds an extensible header with valid bits equal to container bits. For example, I16
// with 2 channels at 48000 Hz gives nBlockAlign 2 × 16 / 8 = 4 and nAvgBytesPerSec 48000 × 4 =
// 192000.
Result<WAVEFORMATEXTENSIBLE> wave_format_of(const StreamFormat& format) {
  WAVEFORMATEXTENSIBLE wave{};
  WORD bits = 0;
  GUID subtype = KSDATAFORMAT_SUBTYPE_PCM;
  switch (format.format) {
    case SampleFormat::F32: bits = 32; subtype = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT; break;
    case SampleFormat::F64: bits = 64; subtype = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT; break;
    case SampleFormat::U8: bits = 8; break;
    case SampleFormat::I16: bits = 16; break;
    case SampleFormat::I24: bits = 24; break;
    case SampleFormat::I32: bits = 32; break;
    default: return fail(fmt::format("WASAPI has no {} samples", sample_format_name(format.format)));
  }
  wave.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  wave.Format.nChannels = format.channels;
  wave.Format.nSamplesPerSec = format.sample_rate;
  wave.Format.wBitsPerSample = bits;
  wave.Format.nBlockAlign = static_cast<WORD>(format.channels * bits / 8);
  wave.Format.nAvgBytesPerSec = format.sample_rate * wave.Format.nBlockAlign;
  wave.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
  wave.Samples.wValidBitsPerSample = bits;
  wave.dwChannelMask = 0;
  wave.SubFormat = subtype;
  return wave;
}

// Fills the caller's Com through put(); the returned pointer points at that same object and is
// only there so callers can test for success.
Result<Com<IMMDeviceEnumerator>*> make_enumerator(Com<IMMDeviceEnumerator>& out) {
  HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                reinterpret_cast<void**>(out.put()));
  if (FAILED(hr)) return fail_hr(hr);
  return &out;
}

// A snapshot taken at listing time. A failed mix-format read is kept in format_ and handed out by
// default_format, so the device is still listed.
class WasapiEndpoint final : public AudioEndpoint {
 public:
  WasapiEndpoint(std::wstring endpoint, std::string name, bool capture, Result<StreamFormat> format)
      : endpoint_(std::move(endpoint)), name_(std::move(name)), capture_(capture), format_(std::move(format)) {}
  Result<std::string> id() const override { return fmt::format("{}:{}", kHost, win::utf8(endpoint_)); }
  Result<std::string> name() const override { return name_; }
  bool can_capture() const override { return capture_; }
  bool can_play() const override { return !capture_; }
  Result<StreamFormat> default_format() const override { return format_; }
  const std::wstring& endpoint() const { return endpoint_; }

 private:
  std::wstring endpoint_;
  std::string name_;
  bool capture_;
  Result<StreamFormat> format_;
};

// Returns null only when the device has no id. A missing friendly name leaves name empty, and a
// failed activation or mix-format read becomes the stored format error.
std::shared_ptr<WasapiEndpoint> endpoint_of(IMMDevice* device, bool capture) {
  wchar_t* id = nullptr;
  if (FAILED(device->GetId(&id)) || !id) return nullptr;
  std::wstring endpoint(id);
  CoTaskMemFree(id);

  std::string name;
  Com<IPropertyStore> properties;
  if (SUCCEEDED(device->OpenPropertyStore(STGM_READ, properties.put()))) {
    PROPVARIANT value;
    PropVariantInit(&value);
    if (SUCCEEDED(properties->GetValue(PKEY_Device_FriendlyName, &value)) && value.vt == VT_LPWSTR)
      name = win::utf8(value.pwszVal);
    PropVariantClear(&value);
  }

  Result<StreamFormat> format = fail("the device's format is unknown");
  Com<IAudioClient> client;
  HRESULT hr = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(client.put()));
  if (FAILED(hr)) {
    format = fail_hr(hr);
  } else {
    WAVEFORMATEX* mix = nullptr;
    hr = client->GetMixFormat(&mix);
    format = FAILED(hr) ? Result<StreamFormat>(fail_hr(hr)) : stream_format_of(mix);
    CoTaskMemFree(mix);
  }
  return std::make_shared<WasapiEndpoint>(std::move(endpoint), std::move(name), capture, std::move(format));
}

// One capture stream: its thread owns the COM objects from opening to closing.
class WasapiStream final : public InputStream {
 public:
  // start_ and stop_ are manual-reset events that stay set once set, so a play() or a destruction
  // that comes before run reaches its waits is still seen.
  WasapiStream(std::wstring endpoint, bool loopback, WAVEFORMATEXTENSIBLE wave, StreamFormat format,
               DataCallback on_data, ErrorCallback on_error)
      : endpoint_(std::move(endpoint)), loopback_(loopback), wave_(wave), format_(format),
        on_data_(std::move(on_data)), on_error_(std::move(on_error)),
        start_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  // Stop is signalled before joining, so a thread parked waiting for play(), or one inside the
  // capture loop, returns; the handles are closed only after the thread is done with them.
  ~WasapiStream() override {
    SetEvent(stop_);
    if (thread_.joinable()) thread_.join();
    CloseHandle(start_);
    CloseHandle(stop_);
  }

  // Opens the stream on its thread; the result comes back once it is ready (or failed).
  Status open() {
    std::promise<Status> opened;
    auto result = opened.get_future();
    // The promise lives on this frame. run sets it exactly once on each path out of the opening
    // steps, and result.get() blocks until then.
    thread_ = std::thread([this, &opened] { run(opened); });
    return result.get();
  }

  // Only signals the thread. A failure to start the client arrives later through on_error, not
  // through this Status.
  Status play() override {
    SetEvent(start_);
    return {};
  }

 private:
  void run(std::promise<Status>& opened) {
    name_this_thread("orvane-wasapi");
    ComScope com;
    Com<IMMDeviceEnumerator> enumerator;
    Com<IMMDevice> device;
    Com<IAudioClient> client;
    Com<IAudioCaptureClient> capture;
    // Auto-reset event that the engine signals when a buffer is ready; run closes it on each of
    // its exit paths.
    HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    auto give_up = [&](HRESULT hr) {
      opened.set_value(fail_hr(hr));
      CloseHandle(ready);
    };
    if (auto made = make_enumerator(enumerator); !made) {
      opened.set_value(std::unexpected(made.error()));
      CloseHandle(ready);
      return;
    }
    HRESULT hr = enumerator->GetDevice(endpoint_.c_str(), device.put());
    if (FAILED(hr)) return give_up(hr);
    hr = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(client.put()));
    if (FAILED(hr)) return give_up(hr);
    // Asks for event-driven delivery into ready, with the engine converting its mix format to
    // wave_ at default resampling quality.
    DWORD flags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                  AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
    if (loopback_) flags |= AUDCLNT_STREAMFLAGS_LOOPBACK;
    // Zero: the engine's default buffer for shared mode.
    hr = client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, 0, 0, &wave_.Format, nullptr);
    if (FAILED(hr)) return give_up(hr);
    hr = client->SetEventHandle(ready);
    if (FAILED(hr)) return give_up(hr);
    hr = client->GetService(__uuidof(IAudioCaptureClient), reinterpret_cast<void**>(capture.put()));
    if (FAILED(hr)) return give_up(hr);
    opened.set_value(Status{});

    // stop_ comes first, so when both events are set WaitForMultipleObjects reports index 0 and
    // the stream doesn't start.
    HANDLE begin[] = {stop_, start_};
    if (WaitForMultipleObjects(2, begin, FALSE, INFINITE) == WAIT_OBJECT_0) {
      CloseHandle(ready);
      return;
    }
    hr = client->Start();
    if (FAILED(hr)) {
      on_error_(hresult_text(hr));
      CloseHandle(ready);
      return;
    }
    const std::size_t frame_bytes = wave_.Format.nBlockAlign;
    std::vector<std::uint8_t> silence;
    HANDLE waits[] = {stop_, ready};
    bool failed = false;
    while (!failed) {
      // Loopback of an idle render endpoint may send no events: wake now and then anyway.
      DWORD which = WaitForMultipleObjects(2, waits, FALSE, 100);
      // Stop ends the loop before any further packet is read; both a timeout and a ready event go
      // on to drain the queue.
      if (which == WAIT_OBJECT_0) break;
      UINT32 packet = 0;
      // Drains every pending packet on each wakeup. The loop also ends when GetNextPacketSize or
      // GetBuffer fails, leaving that failure in hr for the check below.
      while (SUCCEEDED(hr = capture->GetNextPacketSize(&packet)) && packet > 0) {
        BYTE* data = nullptr;
        UINT32 frames = 0;
        DWORD buffer_flags = 0;
        hr = capture->GetBuffer(&data, &frames, &buffer_flags, nullptr, nullptr);
        if (FAILED(hr)) break;
        const void* samples = data;
        // For a packet flagged as silent, the data isn't read. A zeroed buffer of the same size is
        // passed instead, filled with 0x80 for U8 because unsigned 8-bit silence sits at the
        // midpoint.
        if (buffer_flags & AUDCLNT_BUFFERFLAGS_SILENT) {
          silence.assign(frames * frame_bytes, 0);
          if (format_.format == SampleFormat::U8) std::fill(silence.begin(), silence.end(), 0x80);
          samples = silence.data();
        }
        // InputBuffer counts samples, not frames: for example, 480 frames of stereo give 960
        // samples.
        if (frames > 0)
          on_data_(InputBuffer{samples, static_cast<std::size_t>(frames) * format_.channels, format_.format, format_.channels});
        // Each successful GetBuffer is matched by ReleaseBuffer, also for zero frames, before the
        // next packet is read.
        capture->ReleaseBuffer(frames);
      }
      if (FAILED(hr)) {
        // The device went away or changed format: the stream ends with its reason, once.
        on_error_(hresult_text(hr));
        failed = true;
      }
    }
    client->Stop();
    CloseHandle(ready);
  }

  std::wstring endpoint_;
  bool loopback_;
  WAVEFORMATEXTENSIBLE wave_;
  StreamFormat format_;
  DataCallback on_data_;
  ErrorCallback on_error_;
  HANDLE start_;
  HANDLE stop_;
  std::thread thread_;
};

// Holds no state: each call makes its own enumerator and, through ComScope, sets up COM for the
// calling thread.
class WasapiHost final : public AudioHost {
 public:
  std::string_view host_name() const override { return kHost; }

  Result<std::vector<std::shared_ptr<AudioEndpoint>>> devices() override {
    ComScope com;
    Com<IMMDeviceEnumerator> enumerator;
    if (auto made = make_enumerator(enumerator); !made) return std::unexpected(made.error());
    std::vector<std::shared_ptr<AudioEndpoint>> out;
    // Capture endpoints are listed before render ones. A failed enumeration of either flow fails
    // the whole list, while a single item that can't be read is skipped.
    for (EDataFlow flow : {eCapture, eRender}) {
      Com<IMMDeviceCollection> collection;
      HRESULT hr = enumerator->EnumAudioEndpoints(flow, DEVICE_STATE_ACTIVE, collection.put());
      if (FAILED(hr)) return fail_hr(hr);
      UINT count = 0;
      collection->GetCount(&count);
      for (UINT i = 0; i < count; ++i) {
        Com<IMMDevice> device;
        if (FAILED(collection->Item(i, device.put()))) continue;
        if (auto endpoint = endpoint_of(device.get(), flow == eCapture)) out.push_back(std::move(endpoint));
      }
    }
    return out;
  }

  std::shared_ptr<AudioEndpoint> default_input_device() override { return default_device(eCapture); }
  std::shared_ptr<AudioEndpoint> default_output_device() override { return default_device(eRender); }

  Result<std::unique_ptr<InputStream>> build_input_stream(const AudioEndpoint& device, const StreamFormat& format,
                                                          DataCallback on_data, ErrorCallback on_error) override {
    // Rejects endpoints of other hosts. The stream takes its own copy of the endpoint id, so the
    // device object need not outlive it.
    auto* endpoint = dynamic_cast<const WasapiEndpoint*>(&device);
    if (!endpoint) return fail("the device is not a WASAPI endpoint");
    auto wave = wave_format_of(format);
    if (!wave) return std::unexpected(wave.error());
    // can_play() serves as the loopback flag: a render endpoint is captured in loopback mode, a
    // capture endpoint is captured normally.
    auto stream = std::make_unique<WasapiStream>(endpoint->endpoint(), endpoint->can_play(), *wave, format,
                                                 std::move(on_data), std::move(on_error));
    // Blocks until the stream's thread reports. On failure the unique_ptr destroys the stream,
    // which sets stop and joins the already finished thread.
    if (auto opened = stream->open(); !opened) return std::unexpected(opened.error());
    return std::unique_ptr<InputStream>(std::move(stream));
  }

 private:
  // Null on any failure, including when the system has no default endpoint for the flow.
  std::shared_ptr<AudioEndpoint> default_device(EDataFlow flow) {
    ComScope com;
    Com<IMMDeviceEnumerator> enumerator;
    if (!make_enumerator(enumerator)) return nullptr;
    Com<IMMDevice> device;
    // The console role: what Windows calls the default device in its sound settings.
    if (FAILED(enumerator->GetDefaultAudioEndpoint(flow, eConsole, device.put()))) return nullptr;
    return endpoint_of(device.get(), flow == eCapture);
  }
};

}  // namespace

std::shared_ptr<AudioHost> default_audio_host() { return std::make_shared<WasapiHost>(); }

}  // namespace orvane::platform
