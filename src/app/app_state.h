#pragma once
// The one shared backend state, assembled once at start-up and handed to every command. Each piece
// is reached only through its own lock (lock order: session → question tracker → pipeline →
// database). The facility pointers are owned by the host and outlive AppState.
#include <memory>

#include "platform/folders.h"
#include "settings/settings_store.h"

namespace orvane::storage {
class Database;
}
namespace orvane::commands {
class EventEmitter;
}
namespace orvane::platform {
class AudioHost;
class HotkeyFacility;
class WindowShell;
}  // namespace orvane::platform
namespace orvane::app {
class ScreenShield;
}
namespace orvane::prep {
class Account;
class PracticeService;
}  // namespace orvane::prep
namespace orvane::session {
class SessionController;
}
namespace orvane::copilot {
class LiveAnswers;
}
namespace orvane::screen {
class ScreenAnswers;
}
namespace orvane {
class MainThread;
class WorkerPool;
}  // namespace orvane

namespace orvane {

struct AppState {
  platform::AppFolders folders;
  settings::SettingsStore settings;
  std::shared_ptr<storage::Database> database;

  commands::EventEmitter& events;
  platform::HotkeyFacility& hotkeys;
  MainThread* main_thread = nullptr;                 // the thread that owns the windows
  WorkerPool* session_work = nullptr;                // session operations, one at a time, in order
  platform::WindowShell* windows = nullptr;          // set once the host has created its windows
  app::ScreenShield* shield = nullptr;               // process-wide, set by the host with its windows
  std::shared_ptr<prep::Account> account = nullptr;  // sign-in and the account token; null without a credential store
  // Live answers (with the question tracker) and screen questions; set at start-up.
  std::shared_ptr<copilot::LiveAnswers> live_answers = nullptr;
  std::shared_ptr<screen::ScreenAnswers> screen_answers = nullptr;
  // The live session and its pipeline (session and pipeline locks); set at start-up. Declared after
  // the database so it goes first: a pipeline it still holds stops before the database goes.
  std::shared_ptr<session::SessionController> session = nullptr;
  // Practice questions and their recordings; set with the commands at start-up, before any session
  // can start. Every session end reaches it, so a recording ended without its Stop keeps its answer.
  std::shared_ptr<prep::PracticeService> practice = nullptr;
  // Where live sessions capture sound; set at start-up (the OS's unless the host passes another).
  std::shared_ptr<platform::AudioHost> audio_host = nullptr;
};

}  // namespace orvane
