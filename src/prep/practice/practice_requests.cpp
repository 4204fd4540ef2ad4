/*
 * Builds the JSON bodies sent to the practice question and feedback endpoints and reads their
 * replies. Members missing from the stored profile read as empty strings through text_member.
 * Empty optional texts go out as JSON null rather than empty strings. The candidate summary is
 * capped at kMaxSummary scalars and at kMaxSkills skills, and the feedback body carries at most
 * kMaxFacts facts.
 */
#include "prep/practice/practice_requests.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"

namespace orvane::prep {
namespace {

constexpr std::size_t kMaxSummary = 4000;
constexpr std::size_t kMaxSkills = 20;
constexpr std::size_t kMaxFacts = 4;

// Gives an empty string when the value is not an object, lacks the member, or holds a non-string
// there, so malformed profile entries never stop the summary.
std::string text_member(const Json& object, const char* name) {
  if (!object.is_object()) return {};
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Json text_or_null(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

// Whitespace-only custom instructions count as none and are sent as null.
Json custom_instructions(const settings::Settings& settings) {
  return text::is_blank(settings.customInstructions) ? Json(nullptr) : Json(settings.customInstructions);
}

// A separator goes only after non-empty output. Leading empty parts add none, but later ones do:
// {"a", "", "b"} with ", " gives "a, , b".
std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

}  // namespace

std::optional<std::string> candidate_summary(const std::optional<Json>& profile) {
  if (!profile) return std::nullopt;
  // The headline is always the first part, even when empty; blank parts are removed after all
  // parts are gathered.
  std::vector<std::string> parts{text_member(*profile, "headline")};
  if (profile->contains("experiences") && (*profile)["experiences"].is_array()) {
    std::vector<std::string> roles;
    for (const auto& e : (*profile)["experiences"])
      roles.push_back(text_member(e, "title") + " at " + text_member(e, "company"));
    parts.push_back("Roles: " + join(roles, "; "));
  }
  if (profile->contains("skills") && (*profile)["skills"].is_array() && !(*profile)["skills"].empty()) {
    std::vector<std::string> skills;
    for (const auto& s : (*profile)["skills"]) {
      // At most kMaxSkills skills are taken. A non-string skill adds an empty entry, which still
      // gets its separator in the joined list.
      if (skills.size() == kMaxSkills) break;
      skills.push_back(s.is_string() ? s.get<std::string>() : std::string());
    }
    parts.push_back("Skills: " + join(skills, ", "));
  }
  std::erase_if(parts, [](const std::string& p) { return text::is_blank(p); });
  std::string summary = join(parts, "\n");
  if (summary.empty()) return std::nullopt;
  // Cut to kMaxSummary scalars, counted in Unicode scalars rather than bytes.
  return text::take_scalars(summary, kMaxSummary);
}

std::string practice_title(const Job& job) {
  return job.company.empty() ? job.title : job.title + " at " + job.company;
}

int clamp_question_count(double requested) {
  // The negated comparison also catches NaN, so NaN and anything below 1 give 1. Other values are
  // floored and capped: 3.9 gives 3, and 25 gives 10.
  if (!(requested >= 1)) return 1;
  return static_cast<int>(std::min(10.0, std::floor(requested)));
}

Json questions_body(const QuestionsRequest& r, const settings::Settings& settings) {
  return Json{{"jobTitle", r.job.title},
              {"company", text_or_null(r.job.company)},
              {"jobDescription", text_or_null(r.job.description)},
              {"candidateSummary", r.candidate_summary ? Json(*r.candidate_summary) : Json(nullptr)},
              {"focus", r.focus},
              {"difficulty", r.difficulty},
              {"count", r.count},
              {"customInstructions", custom_instructions(settings)}};
}

Json feedback_body(const PracticeItem& item, const std::optional<std::string>& session_title,
                   const std::vector<std::string>& facts, const settings::Settings& settings) {
  Json candidate_facts = Json::array();
  // Only the first kMaxFacts facts go into the request, in the order search returned them.
  for (std::size_t i = 0; i < facts.size() && i < kMaxFacts; ++i) candidate_facts.push_back(facts[i]);
  return Json{{"question", item.question},
              {"category", item.category},
              {"answer", item.answer.value_or("")},
              {"jobTitle", session_title ? Json(*session_title) : Json(nullptr)},
              {"candidateFacts", candidate_facts},
              {"answerStyle", settings.answerStyle},
              {"customInstructions", custom_instructions(settings)}};
}

// Each question needs text, category and focus as strings, and the reply needs result.questions as
// an array; at and get require every one. The list is cleared first, so a reused object keeps no
// earlier questions.
void from_json(const Json& j, GeneratedQuestions& out) {
  out.questions.clear();
  for (const auto& q : j.at("result").at("questions").get<std::vector<Json>>()) {
    out.questions.push_back(
        {q.at("text").get<std::string>(), q.at("category").get<std::string>(), q.at("focus").get<std::string>()});
  }
}

double feedback_score(const Json& reply) {
  // A non-object reply, a missing score or a non-numeric score all give 0, and that 0 is what gets
  // stored.
  if (!reply.is_object()) return 0;
  auto it = reply.find("score");
  return it != reply.end() && it->is_number() ? it->get<double>() : 0;
}

}  // namespace orvane::prep
