// The live copilot: cloud transcription, live answers (and their warm-up) and screen questions.
#include <fmt/format.h>

#include "core/base64.h"
#include "router.h"
#include "wav_reader.h"

namespace orvane::standin {
namespace {

std::string text_or(const Json& body, const char* name, std::string fallback) {
  if (body.is_object()) {
    auto it = body.find(name);
    if (it != body.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
  }
  return fallback;
}

// The answer object the pages read: answer, keyPoints, followUps (and question for screen answers).
Json answer_for(const std::string& question, const Json& body) {
  std::string style = text_or(body, "answerStyle", "concise");
  std::string job = text_or(body, "jobTitle", "");
  std::string answer = fmt::format("Suggested {} answer to \"{}\"{}.", style, question,
                                   job.empty() ? std::string() : fmt::format(" for the {} role", job));
  Json key_points = Json::array(
      {fmt::format("Restate the question: {}", question), "Give one concrete example", "Close with the result"});
  std::size_t knowledge =
      body.is_object() && body.contains("knowledge") && body["knowledge"].is_array() ? body["knowledge"].size() : 0;
  if (knowledge > 0) key_points.push_back(fmt::format("Draw on {} notes from your knowledge base", knowledge));
  return Json{{"answer", answer},
              {"keyPoints", key_points},
              {"followUps", Json::array({"Can you give another example?", "What would you do differently?"})}};
}

}  // namespace

void register_live_routes(Router& router) {
  State& state = router.state();

  // The next text a test queued, else what the recogniser hears in the audio. The request is
  // checked first either way, as the service would.
  router.endpoint(api::endpoints::kTranscribe, [&state](Call& call, httplib::Response& res) {
    const Json& body = call.body;
    if (!body.is_object() || !body.contains("audio") || !body.at("audio").is_string())
      return reply_error(res, 400, "audio is required.");
    for (const char* name : {"language", "prompt"})
      if (body.contains(name) && !body.at(name).is_string())
        return reply_error(res, 400, fmt::format("{} must be text.", name));
    auto wav = base64::decode(body.at("audio").get_ref<const std::string&>());
    if (!wav) return reply_error(res, 400, "audio is not Base64.");
    auto samples = read_speech_wav(*wav);
    if (!samples) return reply_error(res, 400, samples.error());

    std::optional<std::string> queued;
    {
      std::lock_guard lock(state.mutex);
      if (!state.transcripts.empty()) {
        queued = std::move(state.transcripts.front());
        state.transcripts.pop_front();
      }
    }
    if (queued) return reply_json(res, 200, Json{{"text", *queued}});
    auto heard = state.recognizer.recognize(*samples);
    if (!heard) return reply_error(res, 500, heard.error());
    reply_json(res, 200, Json{{"text", *heard}});
  });

  router.endpoint(api::endpoints::kLiveAnswer, [](Call& call, httplib::Response& res) {
    std::string question = text_or(call.body, "question", "");
    if (question.empty()) return reply_error(res, 400, "question is required.");
    reply_json(res, 200, Json{{"result", answer_for(question, call.body)}});
  });

  router.endpoint(api::endpoints::kLiveAnswerWarmUp, [](Call&, httplib::Response& res) {
    reply_json(res, 200, Json{{"ok", true}});
  });

  router.endpoint(api::endpoints::kLiveScreen, [](Call& call, httplib::Response& res) {
    std::string image = text_or(call.body, "image", "");
    if (image.rfind("data:image/png;base64,", 0) != 0) return reply_error(res, 400, "image must be a PNG data URL.");
    const std::string question = "Solve the problem shown on the screen";
    Json result = answer_for(question, call.body);
    result["question"] = question;
    reply_json(res, 200, Json{{"result", result}});
  });
}

}  // namespace orvane::standin
