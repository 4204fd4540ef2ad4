#pragma once
// The one live (or practice) recording session of the process: the state machine that starts,
// pauses, resumes and ends it, its active-time count, the row it keeps in interview_sessions, the
// "session-changed" event, and the transcription pipeline it holds while active or paused.
//
// Threads and locks: start, pause, resume and end hold the session lock for their whole run,
// including opening capture devices and draining the pipeline (at most 15 s), so they may block
// for seconds: they run on the session executor or a worker, never on the main or hot-key thread.
// Lock order is session → question tracker (start only, through the reset callback) → pipeline →
// database (inside save_session_row).
// Readers never wait for an operation: every change publishes an immutable record (the snapshot
// fields and the id of the session that is recording), and snapshot(), announce(),
// current_live_session_id(), live_session_running() and recording_session_id() read that under a
// mutex held only to copy a pointer. try_snapshot() takes the session lock without waiting, for a
// fresh capture state (the pipeline's event emitter). The window callback of a start runs after
// the session lock is released, and so does the ended callback: end() calls it on the ending thread
// once the end has published and the session lock is free, so it may call the controller.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "commands/events.h"
#include "session/session_records_commands.h"
#include "core/error.h"
#include "core/ids.h"
#include "session/live_session.h"
#include "settings/settings_store.h"
#include "transcription/pipeline/running_pipeline.h"

namespace orvane::storage {
class Database;
}

namespace orvane::session {

// What a start asks of the transcription pipeline, in two steps. Preparing (the account token,
// the capture requests for the mode, the transcriber configuration) comes before the state check,
// so a missing sign-in is reported even while a session runs; launching (workers, then capture at
// time offset 0) comes once the session has its id and its row. A launch that fails leaves nothing
// running and returns the sentence to show.
struct SessionStartInfo {
  SessionMode mode;
  settings::Settings settings;
};
using LaunchPipeline =
    std::function<Result<std::unique_ptr<transcription::RunningPipeline>>(const std::string& session_id)>;
using PreparePipeline = std::function<Result<LaunchPipeline>(const SessionStartInfo& start)>;

struct SessionControllerDeps {
  storage::Database& database;
  const commands::EventEmitter& events;
  const settings::SettingsStore& settings;
  PreparePipeline prepare_pipeline;
  // Forgets what the question tracker heard; called by a start under the session lock. Optional.
  std::function<void()> reset_question_tracker = nullptr;
  // Opens a connection to `url`, ignoring the reply; runs on the controller's warm-up thread when a
  // live session starts. Optional.
  std::function<void(const std::string& url)> warm_up = nullptr;
  // Shows the windows for a started session; errors are the callee's to ignore. Called without
  // any lock held. Optional.
  std::function<void(SessionMode mode)> show_windows = nullptr;
  // Told of every successful end (whoever asked for it, with or without discard) with the ended
  // snapshot; called by end() after publishing, without any lock held. Optional.
  std::function<void(const SessionSnapshot& ended)> on_ended = nullptr;
  std::function<std::int64_t()> clock = now_ms;
};

// The session lock. A thread that already holds it fails try_lock() instead of deadlocking, so an
// event emitter reached from inside a session operation skips its snapshot.
class SessionLock {
 public:
  void lock();
  void unlock();
  bool try_lock();

 private:
  std::mutex mutex_;
  std::atomic<std::thread::id> owner_;
};

class SessionController final : public RecordingSession {
 public:
  explicit SessionController(SessionControllerDeps deps);
  // Ends what could outlive the controller: the warm-up thread and a pipeline still held.
  ~SessionController() override;
  SessionController(const SessionController&) = delete;
  SessionController& operator=(const SessionController&) = delete;

  // The operations; each fails with "Cannot {action} while the session is {status}" outside its
  // allowed states and otherwise publishes and returns the new snapshot.
  Result<SessionSnapshot> start(SessionMode mode);
  Result<SessionSnapshot> pause();
  Result<SessionSnapshot> resume();
  // `discard` drops speech still queued in the pipeline instead of transcribing it first.
  Result<SessionSnapshot> end(bool discard);
  // Resumes a paused session, pauses any other (which refuses unless active).
  Result<SessionSnapshot> toggle_pause();
  // From now on a start refuses with "Orvane is closing."; the exit calls it first.
  void begin_shutdown();

  // The last published state at the current time; never waits.
  SessionSnapshot snapshot() const;
  // A fresh snapshot, published too; none when the session lock is busy (or held by this thread).
  std::optional<SessionSnapshot> try_snapshot();
  // Sends "session-changed" with the published snapshot; never waits.
  void announce() const;

  // The id of the current live session, also once ended; none for practice or before a start.
  std::optional<std::string> current_live_session_id() const;
  // A session of mode live is active or paused (the copilot toggle and the answer shortcuts).
  bool live_session_running() const;
  // The session whose rows may still be written: from the moment a start has an id until its end
  // has published (so also while the end drains).
  std::optional<std::string> recording_session_id() override;

  // Runs fn with the session lock held; `recording_id` is the id of the active or paused session.
  // Waits for a running operation: worker threads only.
  Status run_locked(const std::function<Status(std::optional<std::string_view> recording_id)>& fn);

 private:
  struct Published {
    LiveSession session;
    CaptureStates capture;
    std::optional<std::string> recording_id;
  };

  // Under the session lock.
  CaptureStates capture_states();
  SessionSnapshot snapshot_at(std::int64_t now);
  SessionSnapshot publish(std::string_view action, std::int64_t now);
  // Makes `snapshot` what readers see; the recording id follows its status unless given.
  void store_published(const SessionSnapshot& snapshot);
  void store_published(const LiveSession& session, CaptureStates capture, std::optional<std::string> recording_id);
  std::shared_ptr<const Published> published() const;
  void save_row(const SessionSnapshot& snapshot);
  void log_and_emit(std::string_view action, const SessionSnapshot& snapshot);
  void start_warm_up(const std::string& base_url);

  SessionControllerDeps deps_;
  SessionLock session_lock_;
  LiveSession session_;  // under session_lock_
  std::mutex pipeline_mutex_;
  std::unique_ptr<transcription::RunningPipeline> pipeline_;  // under pipeline_mutex_
  std::thread warm_up_thread_;                                // started and joined under session_lock_
  std::atomic<bool> warm_up_done_ = true;
  std::atomic<bool> closing_ = false;
  mutable std::mutex published_mutex_;  // held only to copy or replace the pointer
  std::shared_ptr<const Published> published_ = std::make_shared<const Published>();
};

// The exit hook of both hosts: ends a running session at once, dropping queued speech, and logs
// "Ended active session on exit" when there was one. True when a session was ended.
bool end_session_on_exit(SessionController& controller);

}  // namespace orvane::session
