#include "session/session_controller.h"

#include <fmt/format.h>

#include <initializer_list>
#include <utility>

#include "api/endpoints.h"
#include "core/app_identity.h"
#include "core/logging.h"
#include "session/sessions_store.h"

namespace orvane::session {
namespace {

constexpr std::string_view kStart = "start a session";

// The refusal for an operation (by its action word) outside the states it starts from.
Status check_state(const LiveSession& session, std::string_view action, std::initializer_list<SessionStatus> allowed) {
  for (SessionStatus status : allowed)
    if (session.status == status) return {};
  return fail(Error::session_state(std::string(action), std::string(to_text(session.status))));
}

bool is_recording(SessionStatus status) { return status == SessionStatus::Active || status == SessionStatus::Paused; }

std::string warm_up_url(std::string base_url) {
  while (!base_url.empty() && base_url.back() == '/') base_url.pop_back();
  return base_url + std::string(api::endpoints::kLiveAnswerWarmUp.path);
}

}  // namespace

void SessionLock::lock() {
  mutex_.lock();
  owner_ = std::this_thread::get_id();
}

void SessionLock::unlock() {
  owner_ = std::thread::id();
  mutex_.unlock();
}

bool SessionLock::try_lock() {
  // Only the owner can have stored its own id, so this read can't race into a wrong answer.
  if (owner_ == std::this_thread::get_id()) return false;
  if (!mutex_.try_lock()) return false;
  owner_ = std::this_thread::get_id();
  return true;
}

SessionController::SessionController(SessionControllerDeps deps) : deps_(std::move(deps)) {}

SessionController::~SessionController() {
  if (warm_up_thread_.joinable()) warm_up_thread_.join();
  std::unique_ptr<transcription::RunningPipeline> pipeline;
  {
    std::lock_guard lock(pipeline_mutex_);
    pipeline = std::move(pipeline_);
  }
  if (pipeline) pipeline->shutdown(true);
}

Result<SessionSnapshot> SessionController::start(SessionMode mode) {
  if (closing_) return fail(std::string(app::kClosingMessage));
  std::unique_lock lock(session_lock_);
  // A start that waited for the lock while the app began to close must not begin a session whose
  // events would reach windows that are going away.
  if (closing_) return fail(std::string(app::kClosingMessage));
  settings::Settings settings = deps_.settings.snapshot();
  auto launch = deps_.prepare_pipeline({mode, settings});
  if (!launch) return fail(launch.error());
  if (auto allowed = check_state(session_, kStart, {SessionStatus::Idle, SessionStatus::Ended}); !allowed)
    return fail(allowed.error());

  std::int64_t now = deps_.clock();
  session_ = LiveSession{.started_at_ms = now,
                         .ended_at_ms = std::nullopt,
                         .active_since_ms = now,
                         .id = new_id(),
                         .active_ms = 0,
                         .mode = mode,
                         .status = SessionStatus::Active};
  if (deps_.reset_question_tracker) deps_.reset_question_tracker();
  if (mode == SessionMode::Live) start_warm_up(settings.apiBaseUrl);
  // Readers keep seeing the previous state until the start publishes, but the new id counts as
  // recording before its row exists.
  {
    auto previous = published();
    store_published(previous->session, previous->capture, session_.id);
  }
  // The row exists before any audio is captured.
  save_row(snapshot_of(session_, now, {}));

  auto pipeline = (*launch)(*session_.id);
  if (!pipeline) {
    // The stored row says the session ended (with no end time); in memory nothing was started.
    SessionSnapshot stored = snapshot_of(session_, deps_.clock(), {});
    stored.session.status = SessionStatus::Ended;
    save_row(stored);
    session_ = LiveSession{};
    store_published(session_, {}, std::nullopt);
    return fail(pipeline.error());
  }
  std::unique_ptr<transcription::RunningPipeline> stale;
  {
    std::lock_guard pipeline_lock(pipeline_mutex_);
    stale = std::exchange(pipeline_, std::move(*pipeline));
  }
  if (stale) stale->shutdown(true);

  SessionSnapshot started = publish("start", now);
  lock.unlock();
  if (deps_.show_windows) deps_.show_windows(mode);
  return started;
}

Result<SessionSnapshot> SessionController::pause() {
  std::lock_guard lock(session_lock_);
  if (auto allowed = check_state(session_, "pause", {SessionStatus::Active}); !allowed) return fail(allowed.error());
  std::int64_t now = deps_.clock();
  session_.close_stretch(now);
  session_.status = SessionStatus::Paused;
  {
    // The workers go on transcribing what is already queued.
    std::lock_guard pipeline_lock(pipeline_mutex_);
    if (pipeline_) pipeline_->pause_capture();
  }
  return publish("pause", now);
}

Result<SessionSnapshot> SessionController::resume() {
  std::lock_guard lock(session_lock_);
  std::int64_t now = deps_.clock();
  if (auto allowed = check_state(session_, "resume", {SessionStatus::Paused}); !allowed) return fail(allowed.error());
  // Segment times continue on the session's active-time base.
  auto offset = static_cast<std::int64_t>(session_.active_ms_at(now));
  session_.open_stretch(now);
  session_.status = SessionStatus::Active;
  Status resumed;
  {
    // A paused session's capture is always stopped, so a held pipeline is always restarted.
    std::lock_guard pipeline_lock(pipeline_mutex_);
    if (pipeline_) resumed = pipeline_->resume_capture(offset);
  }
  if (!resumed) {
    std::int64_t failed_at = deps_.clock();
    session_.close_stretch(failed_at);
    session_.status = SessionStatus::Paused;
    // Pages learn the session is still paused; the stored row already says so.
    SessionSnapshot paused = snapshot_at(failed_at);
    store_published(paused);
    log_and_emit("resume failed", paused);
    return fail(resumed.error());
  }
  return publish("resume", now);
}

Result<SessionSnapshot> SessionController::end(bool discard) {
  std::unique_lock lock(session_lock_);
  if (auto allowed = check_state(session_, "end", {SessionStatus::Active, SessionStatus::Paused}); !allowed)
    return fail(allowed.error());
  std::int64_t now = deps_.clock();
  session_.close_stretch(now);
  session_.status = SessionStatus::Ended;
  session_.ended_at_ms = now;
  std::unique_ptr<transcription::RunningPipeline> pipeline;
  {
    std::lock_guard pipeline_lock(pipeline_mutex_);
    pipeline = std::move(pipeline_);
  }
  // Still under the session lock: without discard the stored transcript is complete on return, or
  // what could not be transcribed within the drain limit was given up and announced.
  if (pipeline) pipeline->shutdown(discard);
  SessionSnapshot ended = publish("end", now);
  lock.unlock();
  if (deps_.on_ended) deps_.on_ended(ended);
  return ended;
}

Result<SessionSnapshot> SessionController::toggle_pause() {
  bool paused;
  {
    std::lock_guard lock(session_lock_);
    paused = session_.status == SessionStatus::Paused;
  }
  return paused ? resume() : pause();
}

void SessionController::begin_shutdown() { closing_ = true; }

SessionSnapshot SessionController::snapshot() const {
  auto current = published();
  return snapshot_of(current->session, deps_.clock(), current->capture);
}

std::optional<SessionSnapshot> SessionController::try_snapshot() {
  std::unique_lock lock(session_lock_, std::try_to_lock);
  if (!lock) return std::nullopt;
  SessionSnapshot fresh = snapshot_at(deps_.clock());
  // A source that failed changed the capture states; readers see them too.
  store_published(fresh);
  return fresh;
}

void SessionController::announce() const { deps_.events.emit("session-changed", to_json(snapshot())); }

std::optional<std::string> SessionController::current_live_session_id() const {
  auto current = published();
  if (current->session.mode != SessionMode::Live || current->session.status == SessionStatus::Idle) return std::nullopt;
  return current->session.id;
}

bool SessionController::live_session_running() const {
  auto current = published();
  return current->session.mode == SessionMode::Live && is_recording(current->session.status);
}

std::optional<std::string> SessionController::recording_session_id() { return published()->recording_id; }

Status SessionController::run_locked(const std::function<Status(std::optional<std::string_view>)>& fn) {
  std::lock_guard lock(session_lock_);
  if (is_recording(session_.status) && session_.id) return fn(std::string_view(*session_.id));
  return fn(std::nullopt);
}

CaptureStates SessionController::capture_states() {
  std::lock_guard pipeline_lock(pipeline_mutex_);
  if (!pipeline_) return {};
  return {pipeline_->capture_state(audio::SourceKind::Microphone),
          pipeline_->capture_state(audio::SourceKind::SystemAudio)};
}

SessionSnapshot SessionController::snapshot_at(std::int64_t now) {
  return snapshot_of(session_, now, capture_states());
}

SessionSnapshot SessionController::publish(std::string_view action, std::int64_t now) {
  SessionSnapshot snapshot = snapshot_at(now);
  save_row(snapshot);
  store_published(snapshot);
  log_and_emit(action, snapshot);
  return snapshot;
}

void SessionController::store_published(const SessionSnapshot& snapshot) {
  const LiveSession& s = snapshot.session;
  store_published(s, snapshot.capture, is_recording(s.status) ? s.id : std::nullopt);
}

void SessionController::store_published(const LiveSession& session, CaptureStates capture,
                                        std::optional<std::string> recording_id) {
  auto next = std::make_shared<const Published>(Published{session, capture, std::move(recording_id)});
  std::lock_guard lock(published_mutex_);
  published_ = std::move(next);
}

std::shared_ptr<const SessionController::Published> SessionController::published() const {
  std::lock_guard lock(published_mutex_);
  return published_;
}

void SessionController::save_row(const SessionSnapshot& snapshot) {
  const LiveSession& s = snapshot.session;
  if (!s.id || !s.mode) return;
  storage::SessionRow row{.id = *s.id,
                          .mode = std::string(to_text(*s.mode)),
                          .started_at_ms = s.started_at_ms.value_or(0),
                          .ended_at_ms = s.ended_at_ms,
                          .active_ms = static_cast<std::int64_t>(snapshot.active_ms),
                          .status = std::string(to_text(s.status))};
  if (auto saved = storage::save_session_row(deps_.database, row); !saved)
    log::error(log::kCommands, fmt::format("Could not save session: {}", saved.error().message()));
}

void SessionController::log_and_emit(std::string_view action, const SessionSnapshot& snapshot) {
  const LiveSession& s = snapshot.session;
  log::info(log::kCommands,
            fmt::format("Session {}: {} ({})", action, log_name(s.status), s.id ? std::string_view(*s.id) : "-"));
  deps_.events.emit("session-changed", to_json(snapshot));
}

void SessionController::start_warm_up(const std::string& base_url) {
  if (!deps_.warm_up) return;
  // One connection is enough: while an earlier warm-up still runs, it opens it.
  if (warm_up_thread_.joinable()) {
    if (!warm_up_done_) return;
    warm_up_thread_.join();
  }
  warm_up_done_ = false;
  warm_up_thread_ = std::thread([this, url = warm_up_url(base_url)] {
    deps_.warm_up(url);
    warm_up_done_ = true;
  });
}

bool end_session_on_exit(SessionController& controller) {
  if (!controller.end(true)) return false;
  log::info(log::kApp, "Ended active session on exit");
  return true;
}

}  // namespace orvane::session
