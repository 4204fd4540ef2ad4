#include "app/backend.h"

#include <fmt/format.h>

#include "app/window_wiring.h"
#include "windows/shortcut_target.h"
#include "api/http_agent.h"
#include "app/answer_wiring.h"
#include "windows/screen_shield.h"
#include "app/session_wiring.h"
#include "windows/window_commands.h"
#include "core/logging.h"
#include "platform/capture_affinity.h"
#include "shortcuts/on_shortcut.h"
#include "shortcuts/registration.h"
#include "platform/audio_io.h"
#include "platform/folders.h"
#include "account/account.h"
#include "account/account_commands.h"
#include "session/session_controller.h"
#include "storage/database.h"

namespace orvane::app {

// Network, audio and file work waits on I/O; a few more threads than cores keeps it moving.
Backend::Backend() : pool_(8, "orvane-pool") {}

std::expected<std::unique_ptr<Backend>, Backend::Failure> Backend::start(BackendFacilities facilities) {
  auto folders = platform::resolve_app_folders();
  if (!folders) return std::unexpected(Failure{FailureKind::Folders, folders.error().message()});
  log::init(folders->logs);
  platform::make_app_folders_private(*folders);

  auto settings = settings::SettingsStore::load(folders->data / "settings.json");

  // A first start has no data folder yet; the database file is created inside it.
  std::error_code folder_error;
  std::filesystem::create_directories(folders->data, folder_error);
  auto database = storage::open_database(folders->data / "orvane.db");
  if (!database) {
    auto message = database.error().message();
    log::error(log::kApp, fmt::format("Startup failed: {}", message));
    return std::unexpected(Failure{FailureKind::Database, message});
  }

  std::unique_ptr<Backend> backend(new Backend());
  backend->state_.reset(new AppState{*folders, std::move(settings), std::move(*database), backend->events_,
                                     facilities.hotkeys, &facilities.main_thread});
  AppState& state = *backend->state_;
  state.session_work = &backend->session_work_;
  state.audio_host = facilities.audio_host ? std::move(facilities.audio_host) : platform::default_audio_host();
  state.session = make_session_controller(state);
  make_answer_services(state);
  if (facilities.credentials && facilities.opener)
    state.account = prep::make_app_account(state.settings, state.events, facilities.credentials, facilities.opener);
  backend->dispatcher_ =
      std::make_unique<commands::Dispatcher>(facilities.main_thread, backend->pool_, &backend->session_work_);
  register_all_commands(*backend->dispatcher_, state, facilities.opener);
  return backend;
}

Backend::~Backend() { shutdown(); }

void Backend::shutdown() {
  if (closing_.exchange(true)) return;
  log::info(log::kApp, "Orvane shutting down");
  dispatcher_->close();
  if (state_->session) state_->session->begin_shutdown();
  // The sign-in poll is cancelled before calls in flight are abandoned, so its request ends at once
  // without a warning. Calls are abandoned before anything waits on them, so neither the poll thread
  // nor a transcription worker waiting on the service (an end draining its backlog) can hold up the
  // exit.
  if (state_->account) state_->account->cancel_link();
  api::HttpAgent::shared().abandon_calls();
  // The poll thread is joined before the state it uses goes away.
  if (state_->account) state_->account->close();
  notices_.stop();
  // The session ends off the window thread, which keeps serving the tasks a start may wait for.
  state_->main_thread->serve_until_done([this] {
    end_live_session_on_exit(*state_);
    session_work_.stop();
    pool_.stop();
  });
  state_->main_thread->close();
}

void close_log_at_exit() {
  log::info(log::kApp, "Orvane stopped");
  log::shutdown();
}

void Backend::attach_windows(platform::WindowShell& windows) {
  affinity_ = platform::make_capture_affinity();
  shield_ = std::make_unique<ScreenShield>(*affinity_);
  state_->windows = &windows;
  state_->shield = shield_.get();
  auto pieces = window_pieces(*state_);
  apply_copilot_preferences(pieces);
  // Announced after a moment, when the pages are listening.
  if (auto notice = apply_startup_shield(pieces))
    notices_.post_after(std::chrono::milliseconds(500),
                        [this, notice = *notice] { commands::emit_app_notice(events_, notice); });

  shortcut_target_ = std::make_unique<AppShortcutTarget>(pieces, pool_, session_work_);
  state_->hotkeys.set_handler(
      [target = shortcut_target_.get()](const platform::KeyCombination& pressed, std::string_view press) {
        shortcuts::on_shortcut(*target, pressed, press);
      });
  register_startup_shortcuts();
}

void Backend::register_startup_shortcuts() {
  auto failed = shortcuts::register_shortcuts_at_startup(state_->hotkeys, state_->settings.snapshot().shortcuts);
  if (failed.empty()) return;
  auto notice = shortcuts::conflict_notice(failed);
  log::warn(log::kApp, notice);
  notices_.post_after(std::chrono::seconds(4), [this, notice] { commands::emit_app_notice(events_, notice); });
}

}  // namespace orvane::app
