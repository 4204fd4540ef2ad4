// Practice: question generation and answer feedback.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "router.h"
#include "text_helpers.h"

namespace orvane::standin {
namespace {

// The question's words of four letters or more, lower case, without punctuation.
std::set<std::string> key_words(const std::string& text) {
  std::set<std::string> out;
  for (const auto& word : words_of(text)) {
    std::string w;
    for (unsigned char c : word)
      if (std::isalnum(c)) w += static_cast<char>(std::tolower(c));
    if (w.size() >= 4) out.insert(w);
  }
  return out;
}

// 1 to 10: up to 5 points for length (one per 10 words) and up to 4 for the question's words the
// answer takes up, so a longer answer that stays on the question scores higher.
int feedback_score(const std::string& question, const std::string& answer) {
  auto asked = key_words(question);
  int overlap = 0;
  for (const auto& w : key_words(answer)) overlap += asked.count(w) ? 1 : 0;
  int length = static_cast<int>(std::min<std::size_t>(5, words_of(answer).size() / 10));
  return 1 + length + std::min(4, overlap);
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
    int score = feedback_score(question, answer);
    std::size_t words = words_of(answer).size();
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
