/*
 * Builds the live session controller from the application state and supplies the hooks it calls: a
 * pipeline preparer, a question-tracker reset, a connection warm-up, window showing and an
 * end-of-session hand-off to practice. Pipeline start runs in two stages. prepare_pipeline checks
 * the saved account token when a start is requested. It then returns a launcher that the
 * controller later calls with the new session id to start transcription. Every hook refers to
 * AppState by reference, so the state must outlive the controller.
 */
#include "app/session_wiring.h"

#include "api/http_agent.h"
#include "app/window_wiring.h"
#include "windows/window_commands.h"
#include "copilot/live_answers.h"
#include "account/account.h"
#include "prep/jobs/jobs_store.h"
#include "prep/practice/practice_service.h"
#include "prep/resume/profile_store.h"
#include "platform/audio_io.h"
#include "session/session_controller.h"
#include "session/sessions_store.h"
#include "transcription/pipeline/pipeline.h"

namespace orvane::app {
namespace {

namespace pipeline = transcription::pipeline;

// Transcription needs the account token; without one nothing is started, whatever the session's
// state, so the check runs before the controller looks at the state.
Result<session::LaunchPipeline> prepare_pipeline(AppState& state, const session::SessionStartInfo& start) {
  if (!state.account) return fail(std::string(pipeline::kNoAccountMessage));
  // saved_token yields a result holding an optional token. A read error is passed on as it is. A
  // read that finds no token fails with the same no-account message as a missing account.
  auto token = prep::saved_token(state.account->credentials());
  if (!token) return fail(token.error());
  if (!*token) return fail(std::string(pipeline::kNoAccountMessage));
  // The launcher copies the start info but refers to the state, so it reads the database, events
  // and account as they are when the session id is known.
  return [&state, start](const std::string& session_id) -> Result<std::unique_ptr<transcription::RunningPipeline>> {
    pipeline::PipelineServices services{
        .audio_host = state.audio_host,
        .transcript = storage::transcript_sink(state.database),
        .emit = [&events = state.events](std::string_view name,
                                         const OrderedJson& payload) { events.emit(std::string(name), payload); },
        // Called from capture and worker threads; the controller's try-lock never waits.
        .session_snapshot_if_free = [&state]() -> std::optional<OrderedJson> {
          // No controller and a busy controller both give no snapshot; otherwise the snapshot is
          // turned into JSON for the pipeline.
          auto snapshot = state.session ? state.session->try_snapshot() : std::nullopt;
          if (!snapshot) return std::nullopt;
          return session::to_json(*snapshot);
        },
        .read_token = [&state] { return prep::saved_token(state.account->credentials()); },
        // The selected job's title and the candidate profile prime the transcriber; a lookup that
        // fails primes it without them.
        .job_title = [db = state.database](std::string_view job_id) -> std::optional<std::string> {
          auto job = prep::get_job(*db, job_id);
          // A lookup error and a missing job both give no title.
          if (!job || !*job) return std::nullopt;
          return (*job)->title;
        },
        .profile = [db = state.database]() -> std::optional<Json> {
          auto profile = prep::load_profile(*db);
          if (!profile) return std::nullopt;
          return *profile;
        },
    };
    // The pipeline gets the session id from the controller and the mode and settings from the
    // start request; the started pipeline is handed back as its RunningPipeline base.
    auto started = pipeline::start_pipeline({.session_id = session_id, .mode = start.mode, .settings = start.settings},
                                            std::move(services));
    if (!started) return fail(started.error());
    return std::unique_ptr<transcription::RunningPipeline>(std::move(*started));
  };
}

}  // namespace

std::shared_ptr<session::SessionController> make_session_controller(AppState& state) {
  // warm_up sends a GET with no body and no token to the given URL through the shared HTTP agent
  // and discards the outcome, so a failed warm-up has no effect on a start.
  return std::make_shared<session::SessionController>(session::SessionControllerDeps{
      .database = *state.database,
      .events = state.events,
      .settings = state.settings,
      .prepare_pipeline = [&state](const session::SessionStartInfo& start) { return prepare_pipeline(state, start); },
      .reset_question_tracker =
          [&state] {
            // Without a live answer service there is no tracker to reset, and the session start
            // goes on.
            if (state.live_answers) state.live_answers->tracker().reset();
          },
      .warm_up =
          [](const std::string& url) {
            (void)api::HttpAgent::shared().perform({.method = "GET", .url = url, .body = {}, .token = {}});
          },
      .show_windows = [&state](session::SessionMode mode) { show_session_windows(window_pieces(state), mode); },
      // However a practice recording ends, what was said becomes the question's answer.
      .on_ended =
          [&state](const session::SessionSnapshot& ended) {
            if (state.practice) state.practice->on_session_ended(ended);
          },
  });
}

// False when there is no controller; otherwise end_session_on_exit decides.
bool end_live_session_on_exit(AppState& state) { return state.session && session::end_session_on_exit(*state.session); }

}  // namespace orvane::app
