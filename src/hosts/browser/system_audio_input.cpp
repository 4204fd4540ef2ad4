/*
 * Wraps an AudioHost so that default_output_device returns the named capture device presented as a
 * play-only endpoint. All other calls pass through to the wrapped host. When a caller builds an
 * input stream on that endpoint, build_input_stream unwraps it, so the wrapped host opens an
 * ordinary capture stream on the real input device.
 */
#include "hosts/browser/system_audio_input.h"

namespace orvane::browser_host {
namespace {

using platform::AudioEndpoint;

// The input device, presented as the output device whose sound it carries.
class InputAsOutput final : public AudioEndpoint {
 public:
  explicit InputAsOutput(std::shared_ptr<AudioEndpoint> input) : input_(std::move(input)) {}
  Result<std::string> id() const override { return input_->id(); }
  Result<std::string> name() const override { return input_->name(); }
  // Reports play-only although the device underneath captures; id, name and default_format are
  // read from the input.
  bool can_capture() const override { return false; }
  bool can_play() const override { return true; }
  Result<platform::StreamFormat> default_format() const override { return input_->default_format(); }
  const AudioEndpoint& input() const { return *input_; }

 private:
  std::shared_ptr<AudioEndpoint> input_;
};

class SystemAudioFromInput final : public platform::AudioHost {
 public:
  SystemAudioFromInput(std::shared_ptr<platform::AudioHost> host, std::string input_name)
      : host_(std::move(host)), input_name_(std::move(input_name)) {}

  std::string_view host_name() const override { return host_->host_name(); }
  Result<std::vector<std::shared_ptr<AudioEndpoint>>> devices() override { return host_->devices(); }
  std::shared_ptr<AudioEndpoint> default_input_device() override { return host_->default_input_device(); }

  // The device list is scanned on every call, and the first device that can capture and whose name
  // equals input_name_ exactly is taken. A failed listing or no match falls back to the wrapped
  // host's own default output.
  std::shared_ptr<AudioEndpoint> default_output_device() override {
    if (auto devices = host_->devices()) {
      for (const auto& device : *devices) {
        if (device && device->can_capture() && device->name().value_or("") == input_name_)
          return std::make_shared<InputAsOutput>(device);
      }
    }
    return host_->default_output_device();
  }

  Result<std::unique_ptr<platform::InputStream>> build_input_stream(const AudioEndpoint& device,
                                                                    const platform::StreamFormat& format,
                                                                    platform::DataCallback on_data,
                                                                    platform::ErrorCallback on_error) override {
    // dynamic_cast yields null for any endpoint this wrapper did not make, and such endpoints go
    // to the wrapped host unchanged.
    const auto* stand_in = dynamic_cast<const InputAsOutput*>(&device);
    return host_->build_input_stream(stand_in ? stand_in->input() : device, format, std::move(on_data),
                                     std::move(on_error));
  }

 private:
  std::shared_ptr<platform::AudioHost> host_;
  std::string input_name_;
};

}  // namespace

// Each call makes a new wrapper that shares ownership of host.
std::shared_ptr<platform::AudioHost> system_audio_from_input(std::shared_ptr<platform::AudioHost> host,
                                                             std::string input_name) {
  return std::make_shared<SystemAudioFromInput>(std::move(host), std::move(input_name));
}

}  // namespace orvane::browser_host
