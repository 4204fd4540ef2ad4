#pragma once
// The browser host's HTTP server on 127.0.0.1: the page bridge (/ipc/...) and the page assets.
// Every request must carry Host 127.0.0.1:{port} or localhost:{port}; /ipc/ requests must also
// carry this run's token (header X-Orvane-Token, or ?token= where a browser can't set headers).
// Window-shell requests (file dialogs, the title bar's window operations) come as POST /ipc/shell;
// tests queue dialog answers with POST /ipc/dialog and read the dialogs asked for with GET.
#include <memory>
#include <string>

#include "app/backend.h"
#include "hosts/browser/event_stream.h"
#include "hosts/browser/logical_windows.h"
#include "hosts/browser/queued_dialogs.h"
#include "hosts/browser/recording_hotkeys.h"

namespace httplib {
class Server;
}

namespace orvane::browser_host {

class BrowserServer {
 public:
  BrowserServer(app::Backend& backend, LogicalWindows& windows, RecordingHotkeys& hotkeys, std::string token);
  ~BrowserServer();

  // Binds 127.0.0.1 on `port` (0 = any free port); returns the bound port or -1.
  int bind(int port);
  // Serves until stop(); blocks the calling thread.
  void serve();
  void stop();

 private:
  void install_routes();

  app::Backend& backend_;
  LogicalWindows& windows_;
  RecordingHotkeys& hotkeys_;
  std::string token_;
  int port_ = -1;
  EventStream events_;
  QueuedDialogs dialogs_;
  std::unique_ptr<httplib::Server> server_;
};

}  // namespace orvane::browser_host
