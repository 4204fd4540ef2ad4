/*
 * Produces one live answer: it picks the question, builds the request, calls the answer service,
 * stores the result and reports progress as copilot-answer events. A typed question is trimmed and
 * capped and sees the whole transcript. Otherwise the tracker supplies the next spoken question,
 * and the conversation stops at the time it was asked. A failed event goes out when the token is
 * missing, the service call fails or storing fails; earlier failures return the error without any
 * event.
 */
#include "copilot/live_answers.h"

#include <fmt/format.h>

#include "api/api_client.h"
#include "api/endpoints.h"
#include "copilot/answer_events.h"
#include "copilot/conversation.h"
#include "core/ids.h"
#include "core/logging.h"
#include "core/text.h"
#include "prep/knowledge/answer_context.h"

namespace orvane::copilot {

std::optional<prep::Job> selected_job(storage::Database& db, const settings::Settings& settings, bool log_failure) {
  // Returns nullopt when no job is selected or the job cannot be loaded; the load failure is
  // logged only when asked.
  if (!settings.copilot.jobId) return std::nullopt;
  auto job = prep::get_job(db, *settings.copilot.jobId);
  if (!job) {
    if (log_failure)
      log::warn(log::kCopilot, fmt::format("Could not load the selected job: {}", job.error().message()));
    return std::nullopt;
  }
  return *job;
}

Json answer_request_body(std::string_view question, std::string_view conversation, const settings::Settings& settings,
                         const std::optional<prep::Job>& job, const std::vector<std::string>& knowledge) {
  Json body = Json::object();
  body["answerStyle"] = settings.answerStyle;
  // Job fields are added only for a selected job; the other fields are always sent, trimmed.
  if (job) body["company"] = text::trim(job->company);
  body["conversation"] = text::trim(conversation);
  body["customInstructions"] = text::trim(settings.customInstructions);
  if (job) {
    body["jobDescription"] = text::trim(text::take_scalars(job->description, kJobDescriptionMaxScalars));
    body["jobTitle"] = text::trim(job->title);
  }
  body["knowledge"] = knowledge;
  body["question"] = question;
  return body;
}

Result<storage::LiveAnswer> LiveAnswers::answer(const std::optional<std::string>& asked,
                                                const std::optional<std::string>& requested_id) {
  settings::Settings settings = deps_.settings.snapshot();
  std::optional<std::string> session_id = deps_.session_id();
  std::vector<storage::TranscriptSegment> transcript;
  if (session_id) {
    auto read = storage::get_transcript(deps_.database, *session_id);
    // A transcript that can't be read fails the request before any event is emitted.
    if (!read) return fail(read.error());
    transcript = std::move(*read);
  }

  std::string question;
  std::optional<std::int64_t> asked_at_ms, heard_until_ms;
  std::vector<std::string> lines;
  if (asked && !text::is_blank(*asked)) {
    question = text::take_scalars(text::trim(*asked), kTypedQuestionMaxScalars);
    lines = conversation_lines(transcript);
  } else {
    auto detected = tracker_.take_question(transcript);
    // Without a typed question, finding no new question ends the request with no event.
    if (!detected) return fail(std::string(kNoNewQuestionMessage));
    question = std::move(detected->question);
    asked_at_ms = detected->asked_at_ms;
    heard_until_ms = detected->heard_until_ms;
    // Segments starting at or after the question's time are left out, so the conversation ends
    // where the question was asked.
    lines = conversation_lines(transcript, asked_at_ms);
  }

  std::vector<storage::LiveAnswer> earlier;
  // A failed read of earlier answers counts as none instead of failing the request.
  if (session_id) earlier = storage::get_live_answers(deps_.database, *session_id).value_or(earlier);
  std::string conversation = build_conversation(lines, earlier);
  std::string request_id = request_id_or_new(requested_id);

  auto token = deps_.read_token();
  // An error reading the token keeps its own error, while a read that finds no token gets the
  // no-account sentence.
  if (!token || !*token) {
    Error error = token ? Error::plain(std::string(kNoAccountForAnswersMessage)) : token.error();
    emit(failed_event(request_id, question, error.message()));
    return fail(std::move(error));
  }
  emit(pending_event(request_id, question, asked_at_ms, heard_until_ms));

  auto job = selected_job(deps_.database, settings, /*log_failure=*/true);
  std::vector<std::string> knowledge;
  // A failed knowledge search is logged, and the request goes on with no knowledge.
  if (auto context = prep::gather_answer_context(deps_.database, question)) {
    knowledge = std::move(*context);
  } else {
    log::warn(log::kCopilot, fmt::format("Knowledge search failed: {}", context.error().message()));
  }

  Json body = answer_request_body(question, conversation, settings, job, knowledge);
  auto reply =
      api::ApiClient::from_settings(deps_.settings).post<AiResponse>(api::endpoints::kLiveAnswer.path, **token, body);
  // A refused token ends only this request: the saved sign-in stays for the user to reconnect.
  if (!reply) {
    std::string message = reply.error().message();
    emit(failed_event(request_id, question, message));
    return fail(std::move(message));
  }

  // The stored question comes from the reply when it carries one, else from the asked question.
  storage::LiveAnswer stored{.id = new_id(),
                             .session_id = session_id,
                             .question = stored_question(reply->result, question),
                             .answer = std::move(reply->result),
                             .created_at_ms = now_ms()};
  // If storing fails, the card gets a failed event even though the service answered.
  if (auto inserted = storage::insert_live_answer(deps_.database, stored); !inserted) {
    emit(failed_event(request_id, question, inserted.error().message()));
    return fail(inserted.error());
  }
  emit(done_event(request_id, stored));
  return stored;
}

}  // namespace orvane::copilot
