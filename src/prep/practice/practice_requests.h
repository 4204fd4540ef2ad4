#pragma once
// The bodies of the practice requests to the service and the reading of their replies. Plain
// functions of their inputs; no state, any thread.
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "prep/jobs/jobs_store.h"
#include "prep/practice/practice_store.h"
#include "settings/settings.h"

namespace orvane::prep {

// The candidate summary the question generator tailors to: headline, roles and skills from the
// stored profile; none without a profile or when nothing of it is filled.
std::optional<std::string> candidate_summary(const std::optional<Json>& profile);

// "{title} at {company}", or the title when the company is empty.
std::string practice_title(const Job& job);

// 0 asks for 1 question, anything above 10 for 10.
int clamp_question_count(double requested);

struct QuestionsRequest {
  const Job& job;
  std::optional<std::string> candidate_summary;
  std::string focus;
  std::string difficulty;
  int count;
};
Json questions_body(const QuestionsRequest& request, const settings::Settings& settings);

Json feedback_body(const PracticeItem& item, const std::optional<std::string>& session_title,
                   const std::vector<std::string>& facts, const settings::Settings& settings);

// The question generator's reply: {"result": {"questions": [{text, category, focus}, ...]}}, all
// members required.
struct GeneratedQuestions {
  std::vector<NewQuestion> questions;
};
void from_json(const Json& j, GeneratedQuestions& out);

// The feedback reply's "score" as a number; 0 when missing or not a number.
double feedback_score(const Json& reply);

}  // namespace orvane::prep
