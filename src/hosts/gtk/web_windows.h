#pragma once
// The two desktop windows: GTK top-levels, each with a WebKit view showing the page bundle from
// orvane://app/. Pages call commands through the script message handler "orvane" (one reply per
// call) and receive events through window.__orvane_event. Both views share one web process and
// one web context, whose website data and caches live in the folders given at creation.
//
// Threads: everything here runs on the GTK main thread, except post_event() and the reply
// function handed to `invoke`, which may be called from any thread.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "commands/dispatcher.h"
#include "core/executors.h"
#include "core/json.h"
#include "hosts/gtk/web_storage.h"
#include "platform/file_dialogs.h"
#include "platform/opener.h"
#include "platform/window_shell.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace orvane::desktop {

inline constexpr std::string_view kPageOrigin = "orvane://app/";

struct WebWindowCallbacks {
  // A page's command call; `reply` must be called exactly once, from any thread.
  std::function<void(std::string label, std::string cmd, Json args, std::function<void(commands::Reply)> reply)> invoke;
  // The window manager asked to close a window; the window stays until the callback acts.
  std::function<void(std::string_view label)> close_requested;
  // Another start of the app wants the main window on screen.
  std::function<void()> raise_requested;
  // Opens the outside web links a user follows in a page; without one they are not opened.
  std::shared_ptr<platform::Opener> opener;
  // When the process started: the first command of each page is logged with the time since.
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// The content security policy of both windows.
std::string content_security_policy();

class WebWindows final : public platform::WindowShell, public platform::FileDialogs {
 public:
  // Creates "main" (shown, loading the page bundle) and then "copilot" (hidden; it loads the bundle
  // when it is first shown, and events sent before then don't reach it). The storage folders must
  // exist (prepare_web_storage).
  static Result<std::unique_ptr<WebWindows>> create(MainThread& main_thread, const WebStorageFolders& storage,
                                                    WebWindowCallbacks callbacks);
  ~WebWindows() override;

  // Sends an event to every window's page. Any thread.
  void post_event(const std::string& name, const Json& payload);
  // The code request_exit() asked for, once the loop has ended.
  int exit_code() const { return exit_code_; }

  bool exists(std::string_view label) const override;
  Status show(std::string_view label) override;
  Status hide(std::string_view label) override;
  Status focus(std::string_view label) override;
  Status minimize(std::string_view label) override;
  Status unminimize(std::string_view label) override;
  Status maximize(std::string_view label) override;
  Status unmaximize(std::string_view label) override;
  Result<bool> is_visible(std::string_view label) const override;
  Result<bool> is_minimized(std::string_view label) const override;
  Result<bool> is_maximized(std::string_view label) const override;
  Status set_skip_taskbar(std::string_view label, bool skip) override;
  Status set_always_on_top(std::string_view label, bool on_top) override;
  Status set_click_through(std::string_view label, bool click_through) override;
  Status start_drag(std::string_view label) override;
  void request_exit(int code) override;
  // A modal picker on the asking window; `done` runs on the main thread.
  void ask(std::string_view window, const platform::FileDialogRequest& request, Done done) override;

  struct Window;  // one GTK window with its view
  // From the GTK signal handlers.
  void handle_call(Window& window, std::string cmd, Json args, std::function<void(commands::Reply)> reply);
  void handle_shell(Window& window, std::string op, Json args, std::function<void(commands::Reply)> reply);
  void handle_close(std::string_view label) { callbacks_.close_requested(label); }
  void handle_raise() { callbacks_.raise_requested(); }
  void handle_link(std::string_view uri);
  MainThread& main_thread() { return main_thread_; }

 private:
  WebWindows(MainThread& main_thread, WebWindowCallbacks callbacks, WebKitWebContext* context);
  Window* find(std::string_view label) const;
  // Runs fn on the window, or fails with the shell's "not found" sentence.
  template <class F>
  auto on_window(std::string_view label, F fn) const -> decltype(fn(std::declval<Window&>()));
  void emit_now(const std::string& name, const Json& payload);

  MainThread& main_thread_;
  WebWindowCallbacks callbacks_;
  WebKitWebContext* context_;  // owned; outlives the views, which are destroyed first
  std::unique_ptr<Window> main_;
  std::unique_ptr<Window> copilot_;
  int exit_code_ = 0;
};

}  // namespace orvane::desktop
