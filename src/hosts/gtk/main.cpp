// orvane: the desktop app. Takes no arguments.
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <fmt/format.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "app/window_wiring.h"
#include "app/backend.h"
#include "app/session_wiring.h"
#include "windows/window_commands.h"
#include "core/app_identity.h"
#include "core/logging.h"
#include "hosts/gtk/gtk_main_thread.h"
#include "hosts/gtk/single_instance.h"
#include "hosts/gtk/stray_processes.h"
#include "hosts/gtk/web_storage.h"
#include "hosts/gtk/web_windows.h"
#include "platform/app_instance.h"
#include "platform/folders.h"
#include "platform/linux/hotkeys_x11.h"

using namespace orvane;

namespace {

// Shows "Orvane can't start" and ends the process with code 1. The caller has logged the failure.
[[noreturn]] void report_startup_failure(const std::string& message) {
  std::string text =
      fmt::format("{}\n\nIf this keeps happening, install the latest version from {}.", message, app::kDownloadPageUrl);
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Orvane can't start");
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  std::exit(1);
}

[[noreturn]] void stop_building(const std::string& error) {
  std::fprintf(stderr, "error while building Orvane: %s\n", error.c_str());
  std::exit(1);
}

}  // namespace

int main() {
  auto started = std::chrono::steady_clock::now();
  desktop::init_x_threads();

  auto folders = platform::resolve_app_folders();
  if (!folders) stop_building(folders.error().message());
  if (platform::claim_app_instance(folders->data) == platform::InstanceRole::Second) {
    desktop::raise_window_titled(std::string(app::kName).c_str());
    return 0;
  }

  // Leftovers of an earlier run would hold the database or our shortcuts.
  if (desktop::end_stray_processes(folders->data) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(120));

  if (!gtk_init_check(nullptr, nullptr)) stop_building("no graphical display is available");
  // No application name: GDK would give it to its hidden leader window as a title, and a second
  // start looking for the window titled "Orvane" must find only the main window.
  g_set_prgname("orvane");
  // The installed icon theme entry; window lists that draw a window's own icon show it too.
  gtk_window_set_default_icon_name(std::string(app::kIdentifier).c_str());

  desktop::GtkMainThread main_thread;
  auto hotkeys = platform::make_x11_hotkeys();

  // One opener for sign-in links, the download page and links followed in the pages.
  std::shared_ptr<platform::Opener> opener = platform::make_default_opener();

  // Logger, settings, database, AppState, dispatcher.
  auto started_backend = app::Backend::start({main_thread, *hotkeys, platform::make_credential_store(), opener});
  if (!started_backend) {
    if (started_backend.error().kind == app::Backend::FailureKind::Database)
      report_startup_failure(started_backend.error().message);
    stop_building(started_backend.error().message);
  }
  std::unique_ptr<app::Backend> backend = std::move(*started_backend);
  AppState& state = backend->state();

  // Window events that arrive while the backend shuts down (its pool finishing turns the loop)
  // must not ask for another exit.
  auto running = [&backend] { return !backend->closing(); };
  desktop::WebWindowCallbacks callbacks{
      .invoke =
          [&backend](std::string label, std::string cmd, Json args, std::function<void(commands::Reply)> reply) {
            backend->dispatcher().dispatch(std::move(label), cmd, std::move(args), std::move(reply));
          },
      .close_requested =
          [pieces = app::window_pieces(state), running](std::string_view label) {
            if (running()) app::on_close_requested(pieces, label);
          },
      .raise_requested =
          [pieces = app::window_pieces(state), running] {
            if (!running()) return;
            if (auto shown = app::show_main(pieces); !shown)
              log::warn(log::kApp, fmt::format("Could not show the main window: {}", shown.error().message()));
          },
      .opener = opener,
      .started = started,
  };
  // Before the first web view: WebKit creates what it misses in these folders with looser modes.
  auto web_storage = desktop::web_storage_folders(folders->data);
  desktop::prepare_web_storage(web_storage, desktop::former_web_storage());
  auto created = desktop::WebWindows::create(main_thread, web_storage, std::move(callbacks));
  if (!created) stop_building(created.error().message());
  std::unique_ptr<desktop::WebWindows> windows = std::move(*created);
  backend->events().add_listener(
      [&windows](const std::string& name, const Json& payload) { windows->post_event(name, payload); });

  backend->attach_windows(*windows);

  // The session manager or a terminal ends the app the same way as closing the main window.
  std::function<void()> on_signal = [&windows, running] {
    if (running()) windows->request_exit(0);
  };
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    g_unix_signal_add(
        signal,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        &on_signal);

  log::info(log::kApp, fmt::format("Orvane {} started", app::kVersion));
  gtk_main();

  int exit_code = windows->exit_code();
  backend->shutdown();
  // No shortcut press may reach the backend once it is gone.
  (void)hotkeys->unregister_all();
  hotkeys.reset();
  windows.reset();
  backend.reset();
  app::close_log_at_exit();
  return exit_code;
}
