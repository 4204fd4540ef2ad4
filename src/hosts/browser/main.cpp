// orvane-browser-host: the backend with its pages served to any browser on loopback.
//   orvane-browser-host [--port N] [--open] [--taken-shortcut COMBO]... [--credentials file|system]
//                       [--system-audio-input DEVICE]
// Prints "ORVANE_BROWSER_HOST_READY http://127.0.0.1:{port}/?token={token}" once it answers. With
// --open it is the app's interface: it opens that page in the default browser, and it is the one
// copy for the user (a second start opens the running copy's page and exits).
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/backend.h"
#include "app/session_wiring.h"
#include "core/ids.h"
#include "core/logging.h"
#include "hosts/browser/browser_server.h"
#include "hosts/browser/host_options.h"
#include "hosts/browser/running_address.h"
#include "hosts/browser/system_audio_input.h"
#include "platform/app_instance.h"
#include "platform/audio_io.h"
#include "platform/folders.h"
#include "platform/termination_signals.h"

using namespace orvane;

namespace {

// The first request to exit, and its exit code.
class ExitRequest {
 public:
  void set(int code) {
    {
      std::lock_guard lock(mutex_);
      if (!code_) code_ = code;
    }
    wake_.notify_all();
  }
  int wait() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return code_.has_value(); });
    return *code_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<int> code_;
};

}  // namespace

int main(int argc, char** argv) {
  auto options = browser_host::parse_options(argc, argv);
  if (!options) {
    std::fprintf(stderr, "%s\n", options.error().message().c_str());
    return 2;
  }

  // Taken before any thread starts, so the OS's stop request reaches only the waiter below.
  auto termination = platform::take_termination_signals();

  std::shared_ptr<platform::Opener> opener = platform::make_default_opener();
  // The data folder the backend is about to use: the one-copy claim and the test-only file store
  // need it first.
  auto folders = platform::resolve_app_folders();
  std::optional<platform::AppFolders> app_folders;  // set when this copy is the app (--open)
  if (options->open_pages && folders) {
    if (platform::claim_app_instance(folders->data) == platform::InstanceRole::Second) {
      auto running = browser_host::running_address(folders->data);
      if (running && opener->open_uri(*running)) {
        std::puts("Orvane is already running; its page is open in your browser.");
        return 0;
      }
      std::fprintf(stderr, "Orvane is already running.\n");
      return 1;
    }
    app_folders = *folders;
  }

  SerialExecutor main_thread("orvane-main");
  browser_host::RecordingHotkeys hotkeys(options->taken_shortcuts);
  std::shared_ptr<platform::CredentialStore> credentials;
  if (options->credentials == "file") {
    if (!folders) {
      std::fprintf(stderr, "Orvane can't start: %s\n", folders.error().message().c_str());
      return 1;
    }
    credentials = platform::make_test_file_store(folders->data);
  } else {
    credentials = platform::make_credential_store();
  }
  std::shared_ptr<platform::AudioHost> audio_host;
  if (options->system_audio_input)
    audio_host = browser_host::system_audio_from_input(platform::default_audio_host(), *options->system_audio_input);
  auto backend = app::Backend::start({main_thread, hotkeys, std::move(credentials), opener, std::move(audio_host)});
  if (!backend) {
    std::fprintf(stderr, "Orvane can't start: %s\n", backend.error().message.c_str());
    return 1;
  }

  browser_host::LogicalWindows windows;
  (*backend)->attach_windows(windows);

  auto token = random_hex_token();
  auto server = std::make_unique<browser_host::BrowserServer>(**backend, windows, hotkeys, token);
  int port = server->bind(options->port);
  if (port <= 0) {
    std::fprintf(stderr, "Could not listen on 127.0.0.1:%d\n", options->port);
    return 1;
  }

  // close_main from a page and the OS's stop request (SIGINT, SIGTERM) end the app the same way.
  ExitRequest exit_request;
  windows.on_exit_request([&exit_request](int code) { exit_request.set(code); });
  std::thread signal_waiter([&exit_request, &termination] {
    if (termination->wait()) exit_request.set(0);
  });
  std::thread serving([&server] { server->serve(); });

  log::info(log::kApp, std::string("Orvane ") + std::string(app::kVersion) + " started");
  const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/?token=" + token;
  std::cout << "ORVANE_BROWSER_HOST_READY " << address << std::endl;
  if (options->open_pages) {
    if (app_folders) {
      if (auto saved = browser_host::save_running_address(app_folders->data, address); !saved)
        log::warn(log::kApp, "Could not note where the pages are served: " + saved.error().message());
    }
    if (auto opened = opener->open_uri(address); !opened)
      std::fprintf(stderr, "Could not open the default browser: %s\nOpen %s yourself.\n",
                   opened.error().message().c_str(), address.c_str());
  }

  int exit_code = exit_request.wait();
  // Calls in flight are answered before the server stops: it waits for its handlers.
  (*backend)->shutdown();
  server->stop();
  serving.join();
  termination->release();
  signal_waiter.join();
  if (app_folders) browser_host::forget_running_address(app_folders->data);
  server.reset();
  backend->reset();
  app::close_log_at_exit();
  return exit_code;
}
