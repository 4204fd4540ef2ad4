#pragma once
// The backend as both hosts start and end it: folders, logger, settings, database, AppState,
// dispatcher, the worker pool and the delayed start-up notices. The host owns the window loop and
// the platform facilities and passes them in.
//
// Exit, in both hosts: the loop ends; shutdown(); the host stops its hot-key facility and its
// bridge; the windows go; the Backend goes; close_log_at_exit().
//
// Threads: start(), attach_windows() and shutdown() run on the host's main thread (shutdown() in
// the browser host on the thread that ran start()); closing() from any thread.
#include <atomic>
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
class AudioHost;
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
  // Where live sessions capture sound; null is the OS's own audio layer.
  std::shared_ptr<platform::AudioHost> audio_host = nullptr;
};

class Backend {
 public:
  enum class FailureKind { Folders, Database };
  struct Failure {
    FailureKind kind;
    std::string message;  // the sentence for the user ("Database error: ...")
  };

  static std::expected<std::unique_ptr<Backend>, Failure> start(BackendFacilities facilities);
  ~Backend();  // shutdown() if the host has not

  // Ends everything that could still reach the state, in this order: logs "Orvane shutting down";
  // the dispatcher answers every new or queued call "Orvane is closing." and session starts are
  // refused the same way; the browser sign-in poll is cancelled; service calls in flight are
  // abandoned; the sign-in poll thread is joined; the delayed notices are dropped; the live
  // session is ended (queued speech dropped), then the session executor and the pool finish, all
  // while main-thread tasks keep running (their tasks may wait for them); then the main thread's
  // executor closes. Runs once.
  void shutdown();
  bool closing() const { return closing_; }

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
  std::atomic<bool> closing_ = false;
  // Declared last: stopped first, while the state their tasks use still exists.
  DelayedTasks notices_{"orvane-notices"};
  WorkerPool pool_;
  WorkerPool session_work_{1, "orvane-session"};
};

// The hosts' last step: logs "Orvane stopped", then flushes and closes the log.
void close_log_at_exit();

// Registers the commands of every module with the dispatcher. The account commands need
// `state.account`, the update commands the opener; without them those commands are absent.
void register_all_commands(commands::Dispatcher& dispatcher, AppState& state, std::shared_ptr<platform::Opener> opener);

}  // namespace orvane::app
