#pragma once
// The backend as both hosts start it: folders, logger, settings, database, AppState, dispatcher.
// The host owns the window loop and the platform facilities and passes them in.
//
// Threads: start() runs on the host's main thread; the Backend then lives until process exit.
#include <expected>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "commands/dispatcher.h"
#include "commands/events.h"
#include "core/executors.h"
#include "platform/credentials.h"
#include "platform/opener.h"

namespace orvane::platform {
class CaptureAffinity;
}

namespace orvane::app {

class ScreenShield;
class AppShortcutTarget;

struct BackendFacilities {
  MainThread& main_thread;
  platform::HotkeyFacility& hotkeys;
  // The account token's store and the browser opener; the account and update commands need them.
  std::shared_ptr<platform::CredentialStore> credentials;
  std::shared_ptr<platform::Opener> opener;
};

class Backend {
 public:
  enum class FailureKind { Folders, Database };
  struct Failure {
    FailureKind kind;
    std::string message;  // the sentence for the user ("Database error: ...")
  };

  static std::expected<std::unique_ptr<Backend>, Failure> start(BackendFacilities facilities);
  ~Backend();

  AppState& state() { return *state_; }
  commands::Dispatcher& dispatcher() { return *dispatcher_; }
  commands::EventEmitter& events() { return events_; }
  WorkerPool& pool() { return pool_; }

  // The start-up steps after the host has created its windows, in order: copilot window
  // preferences, the screen shield (with its notice), the shortcut handler and the registration
  // of every shortcut from the settings. Combinations another app holds are logged and announced
  // in one notice after 4 s (pages are listening by then).
  void attach_windows(platform::WindowShell& windows);

 private:
  Backend();
  void register_startup_shortcuts();

  commands::EventEmitter events_;
  std::unique_ptr<AppState> state_;
  std::unique_ptr<commands::Dispatcher> dispatcher_;
  std::unique_ptr<platform::CaptureAffinity> affinity_;
  std::unique_ptr<ScreenShield> shield_;
  std::unique_ptr<AppShortcutTarget> shortcut_target_;
  WorkerPool pool_;  // declared last: joined first, while the state its tasks use still exists
};

// Registers the commands of every module with the dispatcher.
void register_all_commands(commands::Dispatcher& dispatcher, AppState& state);

}  // namespace orvane::app
