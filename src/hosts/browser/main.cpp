// orvane-browser-host: the backend with its pages served to any browser on loopback.
//   orvane-browser-host [--port N] [--taken-shortcut COMBO]... [--credentials file]
// Prints "ORVANE_BROWSER_HOST_READY http://127.0.0.1:{port}/?token={token}" once it answers.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "app/backend.h"
#include "app/session_wiring.h"
#include "core/ids.h"
#include "core/logging.h"
#include "hosts/browser/browser_server.h"
#include "hosts/browser/host_options.h"
#include "platform/folders.h"

using namespace orvane;

int main(int argc, char** argv) {
  auto options = browser_host::parse_options(argc, argv);
  if (!options) {
    std::fprintf(stderr, "%s\n", options.error().c_str());
    return 2;
  }

  // Termination signals are taken by one thread with sigwait so the server can stop cleanly.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  SerialExecutor main_thread("orvane-main");
  browser_host::RecordingHotkeys hotkeys(options->taken_shortcuts);
  // The test-only file store lives in the data folder the backend is about to use.
  std::shared_ptr<platform::CredentialStore> credentials;
  if (options->credentials == "file") {
    auto folders = platform::resolve_app_folders();
    if (!folders) {
      std::fprintf(stderr, "Orvane can't start: %s\n", folders.error().message().c_str());
      return 1;
    }
    credentials = platform::make_test_file_store(folders->data);
  } else {
    credentials = platform::make_secret_service_store();
  }
  auto backend = app::Backend::start({main_thread, hotkeys, std::move(credentials), platform::make_default_opener()});
  if (!backend) {
    std::fprintf(stderr, "Orvane can't start: %s\n", backend.error().message.c_str());
    return 1;
  }

  browser_host::LogicalWindows windows;
  (*backend)->attach_windows(windows);

  auto token = random_hex_token();
  browser_host::BrowserServer server(**backend, windows, hotkeys, token);
  int port = server.bind(options->port);
  if (port <= 0) {
    std::fprintf(stderr, "Could not listen on 127.0.0.1:%d\n", options->port);
    return 1;
  }

  windows.on_exit_request([&server](int) { server.stop(); });
  std::thread signal_waiter([&server, signals] {
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
  });
  signal_waiter.detach();

  log::info(log::kApp, std::string("Orvane ") + std::string(app::kVersion) + " started");
  std::cout << "ORVANE_BROWSER_HOST_READY http://127.0.0.1:" << port << "/?token=" << token << std::endl;
  server.serve();
  app::end_live_session_on_exit((*backend)->state());
  return 0;
}
