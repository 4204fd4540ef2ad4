/*
 * Answers a screen question end to end. answer() checks for a sign-in token, captures the screen
 * (optionally with the overlay kept out), and then either reuses a cached service result for an
 * identical picture or builds a request body and posts it to the screen endpoint. The body carries
 * the selected job, gathered knowledge and the session's earlier answers. Progress is announced
 * through answer events sharing one request id. The single cache entry, guarded by cache_mutex_,
 * holds the last service result keyed by the hash of the data URL, with its time. store() writes
 * the answer to the database and emits the done event.
 */
#include "screen/screen_answers.h"

#include <fmt/format.h>

#include <chrono>

#include "api/api_client.h"
#include "api/endpoints.h"
#include "copilot/conversation.h"
#include "core/logging.h"
#include "core/text.h"
#include "prep/knowledge/answer_context.h"

namespace orvane::screen {
namespace {

void set_unless_blank(Json& body, const char* name, std::string value) {
  // Blank values are omitted, so the body carries only members with content.
  if (!text::is_blank(value)) body[name] = std::move(value);
}

}  // namespace

Json screen_request_body(std::string_view image, const settings::Settings& settings,
                         const std::optional<prep::Job>& job, const std::vector<std::string>& knowledge,
                         std::string_view conversation) {
  Json body = Json::object();
  // Members are inserted in alphabetical order. answerStyle, image and knowledge are always
  // present; knowledge may be an empty array.
  body["answerStyle"] = settings.answerStyle;
  if (job) set_unless_blank(body, "company", text::trim(job->company));
  set_unless_blank(body, "conversation", text::trim(conversation));
  set_unless_blank(body, "customInstructions", text::trim(settings.customInstructions));
  body["image"] = image;
  if (job) {
    // The job description is cut to kJobDescriptionMaxScalars scalars but, unlike the other text
    // members, is not trimmed.
    set_unless_blank(body, "jobDescription", text::take_scalars(job->description, copilot::kJobDescriptionMaxScalars));
    set_unless_blank(body, "jobTitle", text::trim(job->title));
  }
  body["knowledge"] = knowledge;
  return body;
}

std::optional<Json> ScreenAnswers::cached_result(std::uint64_t hash) {
  std::lock_guard lock(cache_mutex_);
  if (!cache_ || cache_->hash != hash) return std::nullopt;
  // Age is counted in whole seconds by integer division. An entry 119 999 ms old (119 s) still
  // counts; one 120 000 ms old (120 s) does not.
  if ((deps_.clock() - cache_->at_ms) / 1000 > kCacheSeconds) return std::nullopt;
  // Returns a copy so the lock is released before the answer is stored.
  return cache_->result;
}

Result<storage::LiveAnswer> ScreenAnswers::store(const std::string& request_id,
                                                 const std::optional<std::string>& session_id, Json result,
                                                 bool quiet) {
  // The question is derived from the result by stored_question, with kScreenQuestion as its
  // fallback argument.
  storage::LiveAnswer stored{.id = new_id(),
                             .session_id = session_id,
                             .question = copilot::stored_question(result, kScreenQuestion),
                             .answer = std::move(result),
                             .created_at_ms = now_ms()};
  if (auto inserted = storage::insert_live_answer(deps_.answers.database, stored); !inserted) {
    // The cache path passes quiet, so a failed insert there is not announced before the service is
    // asked afresh.
    if (!quiet) emit(copilot::failed_event(request_id, kAnalyzingQuestion, inserted.error().message()));
    return fail(inserted.error());
  }
  // The done event is sent only after the row was inserted.
  emit(copilot::done_event(request_id, stored));
  return stored;
}

Result<storage::LiveAnswer> ScreenAnswers::answer() {
  const copilot::AnswerDeps& deps = deps_.answers;
  settings::Settings settings = deps.settings.snapshot();
  std::optional<std::string> session_id = deps.session_id();
  std::string request_id = new_id();

  auto token = deps.read_token();
  // A failed token read passes its own error on. A successful read with no token gives the sign-in
  // sentence. Either way a failed event is sent without a preceding pending event.
  if (!token || !*token) {
    Error error = token ? Error::plain(std::string(kNoAccountForScreenMessage)) : token.error();
    emit(copilot::failed_event(request_id, kAnalyzingQuestion, error.message()));
    return fail(std::move(error));
  }

  auto capture = [this] { return capture_data_url(deps_.capture); };
  // With keep_overlay_out set, the capture runs inside it so the overlay is out of the picture;
  // otherwise the screen is captured as it is.
  auto image = deps_.keep_overlay_out ? deps_.keep_overlay_out(capture) : capture();
  // Pending is emitted even when the capture failed, so a capture failure shows pending followed
  // by failed.
  emit(copilot::pending_event(request_id, kAnalyzingQuestion, std::nullopt, std::nullopt));
  if (!image) {
    emit(copilot::failed_event(request_id, kAnalyzingQuestion, image.error().message()));
    return fail(image.error());
  }

  // The hash covers the whole data URL, so only an identical reduced picture hits the cache.
  std::uint64_t hash = fnv1a(*image);
  if (auto cached = cached_result(hash)) {
    // A failed insert is forgotten: the service is asked as if nothing were cached.
    if (auto stored = store(request_id, session_id, std::move(*cached), /*quiet=*/true)) return stored;
  }

  auto job = copilot::selected_job(deps.database, settings, /*log_failure=*/false);
  // Failures in gathering knowledge or reading earlier answers degrade to empty lists instead of
  // failing the answer.
  auto knowledge = prep::gather_answer_context(deps.database, kScreenContextQuery).value_or(std::vector<std::string>{});
  std::vector<storage::LiveAnswer> earlier;
  if (session_id) earlier = storage::get_live_answers(deps.database, *session_id).value_or(earlier);
  Json body = screen_request_body(*image, settings, job, knowledge, copilot::build_conversation({}, earlier));

  auto started = std::chrono::steady_clock::now();
  auto reply = api::ApiClient::from_settings(deps.settings)
                   .post<copilot::AiResponse>(api::endpoints::kLiveScreen.path, **token, body);
  if (!reply) {
    std::string message = reply.error().message();
    emit(copilot::failed_event(request_id, kAnalyzingQuestion, message));
    return fail(std::move(message));
  }
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  log::info(log::kCopilot, fmt::format("live_screen_answer completed in {}ms", took.count()));
  {
    std::lock_guard lock(cache_mutex_);
    // The cache is replaced before storing. If the store fails, a retry on the same screen reuses
    // this result instead of asking the service again.
    cache_ = CachedAnswer{deps_.clock(), hash, reply->result};
  }
  return store(request_id, session_id, std::move(reply->result), /*quiet=*/false);
}

}  // namespace orvane::screen
