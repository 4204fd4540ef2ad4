/*
 * create and feedback gather a job or item, a settings snapshot, an account token and local
 * context, post to the service, and store the reply. The recording methods tie one practice item
 * to one live session of mode Practice. Their shared state is slot_ and ended_before_claimed_,
 * both guarded by slot_mutex_. record_start claims the slot, starts the session, then stores the
 * session id in the slot. record_stop and on_session_ended then compete to finish it; whichever
 * takes the slot out of slot_ calls finish_recording, which turns the session's microphone
 * transcript into the item's answer.
 */
#include "prep/practice/practice_service.h"

#include <fmt/format.h>

#include "api/api_client.h"
#include "api/endpoints.h"
#include "commands/events.h"
#include "core/logging.h"
#include "core/text.h"
#include "prep/career/service_access.h"
#include "prep/jobs/jobs_store.h"
#include "prep/practice/practice_requests.h"
#include "prep/resume/profile_store.h"
#include "session/session_controller.h"
#include "session/sessions_store.h"

namespace orvane::prep {
namespace {

constexpr std::string_view kUnknownJob = "Choose a job to practise for.";
constexpr std::string_view kSessionRunning = "End the current session before recording an answer.";
constexpr std::string_view kNotRecording = "Not recording an answer.";
constexpr std::string_view kNoAnswer = "Record or type an answer first.";

// The title of the item's practice session, none when that session is gone.
Result<std::optional<std::string>> session_title(storage::Database& db, const std::string& session_id) {
  // Scans the whole practice list for the id. Finding nothing gives none, and feedback then sends
  // jobTitle as null.
  auto sessions = list_practice(db);
  if (!sessions) return std::unexpected(sessions.error());
  for (const auto& s : *sessions)
    if (s.id == session_id) return std::optional(s.title);
  return std::optional<std::string>{};
}

}  // namespace

Result<Json> PracticeService::create(std::string_view job_id, const std::string& focus, const std::string& difficulty,
                                     double count) {
  auto job = get_job(deps_.db, job_id);
  if (!job) return std::unexpected(job.error());
  // The outer error is a database failure; an empty inner value means no job has this id.
  if (!*job) return fail(std::string(kUnknownJob));
  settings::Settings settings = deps_.settings.snapshot();
  auto token = account_token(deps_.account);
  if (!token) return std::unexpected(token.error());
  auto profile = load_profile(deps_.db);
  if (!profile) return std::unexpected(profile.error());

  Json body =
      questions_body({**job, candidate_summary(*profile), focus, difficulty, clamp_question_count(count)}, settings);
  api::ApiClient client(settings.apiBaseUrl);
  auto reply = client.post<GeneratedQuestions>(api::endpoints::kPracticeQuestions.path, *token, body);
  if (!reply) return fail(service_failure(deps_.account, reply.error()));

  // The returned pair holds the new session id first and the stored items second. The page
  // receives them as {sessionId, items}.
  auto stored = insert_practice(deps_.db, {(*job)->id, practice_title(**job), focus, difficulty}, reply->questions);
  if (!stored) return std::unexpected(stored.error());
  Json items = Json::array();
  for (const auto& item : stored->second) items.push_back(to_json(item));
  return Json{{"sessionId", stored->first}, {"items", items}};
}

Result<PracticeItem> PracticeService::feedback(std::string_view item_id) {
  auto item = get_practice_item(deps_.db, item_id);
  if (!item) return std::unexpected(item.error());
  // Checked before the token and the search, so a missing or blank answer never reaches the
  // service.
  if (!item->answer || text::is_blank(*item->answer)) return fail(std::string(kNoAnswer));
  settings::Settings settings = deps_.settings.snapshot();
  auto token = account_token(deps_.account);
  if (!token) return std::unexpected(token.error());
  // Facts are searched with the question's text; feedback_body sends at most kMaxFacts of them.
  auto facts = search_facts(deps_.db, item->question);
  if (!facts) return std::unexpected(facts.error());
  auto title = session_title(deps_.db, item->session_id);
  if (!title) return std::unexpected(title.error());

  api::ApiClient client(settings.apiBaseUrl);
  auto reply = client.post<api::JsonObject>(api::endpoints::kPracticeFeedback.path, *token,
                                            feedback_body(*item, *title, *facts, settings));
  if (!reply) return fail(service_failure(deps_.account, reply.error()));
  // The whole reply is stored along with its score; a missing or non-numeric score is stored as 0.
  return set_practice_feedback(deps_.db, item_id, reply->value, feedback_score(reply->value));
}

Status PracticeService::record_start(std::string_view item_id) {
  auto item = get_practice_item(deps_.db, item_id);
  if (!item) return std::unexpected(item.error());
  // The running-session check happens under the session lock and returns before slot_mutex_ is
  // taken, so the two locks are never held together.
  auto idle = deps_.session->run_locked([](std::optional<std::string_view> running) -> Status {
    if (running) return fail(std::string(kSessionRunning));
    return {};
  });
  if (!idle) return idle;
  {
    std::lock_guard lock(slot_mutex_);
    // The slot is claimed before the start, so an end reported while the start is still running is
    // recognised as this recording. Clearing ended_before_claimed_ drops an id left over from an
    // earlier start.
    slot_ = RecordingSlot{.item_id = item->id, .session_id = std::nullopt, .stopping = false};
    ended_before_claimed_.reset();
  }
  auto started = deps_.session->start(session::SessionMode::Practice);
  // True while the slot still holds this item without a session id; a stop or another start
  // replacing it makes it false. Call it only with slot_mutex_ held.
  auto ours = [&] { return slot_ && slot_->item_id == item->id && !slot_->session_id; };
  if (!started) {
    std::lock_guard lock(slot_mutex_);
    // The slot is cleared only if it is still this start's, so a newer recording's slot survives a
    // failed start.
    if (ours()) slot_.reset();
    return std::unexpected(started.error());
  }
  std::string session_id = started->session.id.value_or("");
  bool ended_already = false;
  {
    std::lock_guard lock(slot_mutex_);
    // The slot is gone or belongs to someone else, so another path owns this recording and the
    // start reports success.
    if (!ours()) return {};
    // on_session_ended saw this very session end before its id reached the slot, so the start
    // finishes the recording itself.
    if (ended_before_claimed_ == session_id) {
      slot_.reset();
      ended_already = true;
    } else {
      slot_->session_id = session_id;
    }
  }
  // Finished after the lock is released, since it reads and writes the database and emits an
  // event.
  if (ended_already) (void)finish_recording(item->id, session_id);
  return {};
}

Result<PracticeItem> PracticeService::record_stop() {
  std::string item_id;
  {
    std::lock_guard lock(slot_mutex_);
    if (!slot_) return fail(std::string(kNotRecording));
    // Tells on_session_ended to leave this recording to the stop, even though the end below will
    // report it.
    slot_->stopping = true;
    item_id = slot_->item_id;
  }
  // Ends without slot_mutex_ held, because the ended callback takes that mutex.
  auto ended = deps_.session->end(/*discard=*/false);
  std::optional<std::string> session_id;
  {
    std::lock_guard lock(slot_mutex_);
    // A new start replaced the slot meanwhile, or another path already finished it.
    if (!slot_ || slot_->item_id != item_id) return fail(std::string(kNotRecording));
    // A refused end means another end got there first; its callback left the answer to this stop.
    session_id = ended ? ended->session.id : slot_->session_id;
    slot_.reset();
  }
  if (!session_id) return std::unexpected(ended.error());
  return finish_recording(item_id, *session_id);
}

void PracticeService::on_session_ended(const session::SessionSnapshot& ended) {
  // Only practice sessions that carry an id can belong to a recording; every other end returns
  // here.
  if (ended.session.mode != session::SessionMode::Practice || !ended.session.id) return;
  const std::string& session_id = *ended.session.id;
  std::string item_id;
  {
    std::lock_guard lock(slot_mutex_);
    // Returns when nothing is recording, or when the stop owns the finish.
    if (!slot_ || slot_->stopping) return;
    if (!slot_->session_id) {
      // The start has not stored its id yet, so this id is kept for the start to compare once it
      // has its own.
      ended_before_claimed_ = session_id;
      return;
    }
    // Some other practice session ended; the slot stays as it is.
    if (slot_->session_id != session_id) return;
    item_id = slot_->item_id;
    slot_.reset();
  }
  // No caller receives this result, so a failure is only logged.
  if (auto finished = finish_recording(item_id, session_id); !finished)
    log::error(log::kPrep, fmt::format("Could not keep the recorded answer: {}", finished.error().message()));
}

Result<PracticeItem> PracticeService::finish_recording(const std::string& item_id, const std::string& session_id) {
  auto transcript = storage::get_transcript(deps_.db, session_id);
  if (!transcript) return std::unexpected(transcript.error());
  // Only the candidate's own voice becomes the answer.
  std::string spoken;
  for (const auto& segment : *transcript) {
    if (segment.source != "microphone") continue;
    if (!spoken.empty()) spoken += ' ';
    spoken += segment.text;
  }
  FittedAnswer answer = fit_spoken_answer(spoken);
  auto item = set_practice_answer(deps_.db, item_id, answer.text, session_id);
  if (!item) return item;
  // answer_cut is set on the returned item after the store call, so it reaches the event and the
  // caller.
  item->answer_cut = answer.cut;
  // Events are optional; without an emitter the answer is stored but not announced.
  if (deps_.events) deps_.events->emit("practice-answer-recorded", to_json(*item));
  return item;
}

}  // namespace orvane::prep
