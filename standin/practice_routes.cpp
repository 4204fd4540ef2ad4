// Practice: question generation and answer feedback.
#include <fmt/format.h>

#include <algorithm>
#include <sstream>

#include "router.h"

namespace orvane::standin {
namespace {

std::string text_or(const Json& body, const char* name, std::string fallback) {
  if (body.is_object()) {
    auto it = body.find(name);
    if (it != body.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
  }
  return fallback;
}

}  // namespace

void register_practice_routes(Router& router) {
  router.endpoint(api::endpoints::kPracticeQuestions, [](Call& call, httplib::Response& res) {
    std::string title = text_or(call.body, "jobTitle", "");
    if (title.empty()) return reply_error(res, 400, "jobTitle is required.");
    std::string focus = text_or(call.body, "focus", "mixed");
    std::string difficulty = text_or(call.body, "difficulty", "medium");
    std::int64_t count = call.body.is_object() && call.body.contains("count") && call.body["count"].is_number_integer()
                             ? call.body["count"].get<std::int64_t>()
                             : 5;
    count = std::clamp<std::int64_t>(count, 1, 10);
    static const char* kCategories[] = {"behavioral", "technical", "situational"};
    Json questions = Json::array();
    for (std::int64_t i = 1; i <= count; ++i) {
      questions.push_back(
          {{"text", fmt::format("Question {} for the {} role ({}, {}): tell me about a time you made a difference.", i,
                                title, focus, difficulty)},
           {"category", kCategories[(i - 1) % 3]},
           {"focus", fmt::format("A concrete {} example with a measurable result", focus)}});
    }
    reply_json(res, 200, Json{{"result", {{"questions", questions}}}});
  });

  // The feedback object comes flat (the members the practice page reads, "score" among them) and
  // also under "result", so a caller reading either shape finds it.
  router.endpoint(api::endpoints::kPracticeFeedback, [](Call& call, httplib::Response& res) {
    std::string question = text_or(call.body, "question", "");
    std::string answer = text_or(call.body, "answer", "");
    if (question.empty()) return reply_error(res, 400, "question is required.");
    std::size_t words = 0;
    std::istringstream in(answer);
    for (std::string w; in >> w;) ++words;
    int score = static_cast<int>(std::min<std::size_t>(10, 2 + words / 10));
    Json evidence =
        call.body.is_object() && call.body.contains("candidateFacts") && call.body["candidateFacts"].is_array()
            ? call.body["candidateFacts"]
            : Json::array();
    Json feedback{{"score", score},
                  {"summary", fmt::format("Your answer has {} words and scores {} out of 10.", words, score)},
                  {"strengths", Json::array({"Answers the question directly"})},
                  {"improvements", Json::array({"Add a measurable result", "Name your own part clearly"})},
                  {"modelAnswer",
                   fmt::format("A strong answer to \"{}\" names the situation, your action and the result.", question)},
                  {"talkingPoints", Json::array({"Situation", "Action", "Result"})},
                  {"evidenceUsed", evidence},
                  {"followUpQuestion", "What would you do differently next time?"}};
    Json reply = feedback;
    reply["result"] = feedback;
    reply_json(res, 200, reply);
  });
}

}  // namespace orvane::standin
