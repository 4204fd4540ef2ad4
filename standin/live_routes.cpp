// The live copilot: cloud transcription, live answers (and their warm-up) and screen questions.
// POST /dev/screen tells the screen endpoint which display size to expect.
#include <fmt/format.h>

#include <algorithm>

#include "core/base64.h"
#include "png_reader.h"
#include "router.h"
#include "text_helpers.h"
#include "wav_reader.h"

namespace orvane::standin {
namespace {

// The answer object the pages read: answer, keyPoints, followUps (and question for screen answers).
// Built only from the request, so a test can see which question, context and job reached it.
Json answer_for(const std::string& question, const Json& body) {
  std::string style = text_or(body, "answerStyle", "concise");
  std::string job = text_or(body, "jobTitle", "");
  std::string answer = fmt::format("Suggested {} answer to \"{}\"{}.", style, question,
                                   job.empty() ? std::string() : fmt::format(" for the {} role", job));
  Json key_points = Json::array(
      {fmt::format("Restate the question: {}", question), "Give one concrete example", "Close with the result"});
  const Json* knowledge =
      body.is_object() && body.contains("knowledge") && body["knowledge"].is_array() ? &body["knowledge"] : nullptr;
  if (knowledge && !knowledge->empty()) {
    key_points.push_back(fmt::format("Draw on {} notes from your knowledge base", knowledge->size()));
    if (knowledge->front().is_string())
      key_points.push_back(fmt::format("From your notes: {}", knowledge->front().get<std::string>()));
  }
  return Json{{"answer", answer},
              {"keyPoints", key_points},
              {"followUps", Json::array({"Can you give another example?", "What would you do differently?"})}};
}

// The picture the app sends: ⌊w / f⌋ × ⌊h / f⌋ for the display a test named, f = max(1, ⌈w / 1024⌉).
std::optional<std::string> screen_image_problem(const std::string& image, std::optional<std::pair<int, int>> display) {
  constexpr std::string_view kPrefix = "data:image/png;base64,";
  if (image.rfind(kPrefix, 0) != 0) return "image must be a PNG data URL.";
  auto png = base64::decode(std::string_view(image).substr(kPrefix.size()));
  if (!png) return "image is not Base64.";
  auto size = read_png_size(*png);
  if (!size) return fmt::format("image is not a readable PNG: {}", size.error());
  if (!size->rgb8) return "image must be 8-bit RGB.";
  if (display) {
    int f = std::max(1, (display->first + 1023) / 1024);
    if (size->width != display->first / f || size->height != display->second / f)
      return fmt::format("image is {}x{}, expected {}x{}.", size->width, size->height, display->first / f,
                         display->second / f);
  } else if (size->width < 1 || size->width > 1024 || size->height < 1) {
    return fmt::format("image is {}x{}, wider than 1024.", size->width, size->height);
  }
  return std::nullopt;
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

  router.endpoint(api::endpoints::kLiveScreen, [&state](Call& call, httplib::Response& res) {
    std::optional<std::pair<int, int>> display;
    {
      std::lock_guard lock(state.mutex);
      display = state.screen_size;
    }
    if (auto problem = screen_image_problem(text_or(call.body, "image", ""), display))
      return reply_error(res, 400, *problem);
    const std::string question = "Solve the problem shown on the screen";
    Json result = answer_for(question, call.body);
    result["question"] = question;
    reply_json(res, 200, Json{{"result", result}});
  });

  // {"width", "height"}: the display the app captures, so screen requests are checked for its size.
  router.control(api::Method::Post, "/dev/screen", [&state](Call& call, httplib::Response& res) {
    const Json& body = call.body;
    if (!body.is_object() || !body.contains("width") || !body["width"].is_number_integer() ||
        !body.contains("height") || !body["height"].is_number_integer())
      return reply_error(res, 400, "width and height are required.");
    std::lock_guard lock(state.mutex);
    state.screen_size = std::pair{body["width"].get<int>(), body["height"].get<int>()};
    reply_json(res, 200, Json{{"ok", true}});
  });
}

}  // namespace orvane::standin
