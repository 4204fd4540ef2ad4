// The candidate summary the question generator gets, and the reading of the service's replies.
#include "prep/practice/practice_requests.h"

#include <gtest/gtest.h>

namespace orvane::prep {
namespace {

// The summary joins up to three lines with newlines: the headline, "Roles: " with "title at
// company" items joined by "; ", and "Skills: " joined by ", ". A blank headline or an empty
// skills list adds nothing. A role without a company still gets "at ", as "Dev at " in the full
// case shows.
TEST(CandidateSummary, TakesHeadlineRolesAndTheFirstTwentySkills) {
  Json skills = Json::array();
  for (int i = 1; i <= 30; ++i) skills.push_back("S" + std::to_string(i));
  std::string first20 = "S1";
  for (int i = 2; i <= 20; ++i) first20 += ", S" + std::to_string(i);

  struct Case {
    const char* name;
    std::optional<Json> profile;
    std::optional<std::string> summary;
  };
  // Whitespace-only headlines count as missing, so "nothing filled" yields no summary at all. A
  // skills value that is not an array is skipped rather than rejected.
  const std::vector<Case> cases{
      {"no profile", std::nullopt, std::nullopt},
      {"nothing filled", Json{{"headline", "  "}, {"skills", Json::array()}}, std::nullopt},
      {"full",
       Json{{"headline", "Backend engineer"},
            {"experiences", Json::array({{{"title", "SRE"}, {"company", "Acme"}}, {{"title", "Dev"}}})},
            {"skills", Json::array({"Go", "SQL"})}},
       "Backend engineer\nRoles: SRE at Acme; Dev at \nSkills: Go, SQL"},
      // An empty list of roles still gives its label, which is not blank.
      {"no roles", Json{{"experiences", Json::array()}}, "Roles: "},
      {"thirty skills", Json{{"skills", skills}}, "Skills: " + first20},
      {"skills not a list", Json{{"headline", "Analyst"}, {"skills", "Excel"}}, "Analyst"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(candidate_summary(c.profile), c.summary);
  }
}

// Each "é" is two UTF-8 bytes, so 4,000 kept characters are the first 8,000 bytes, and the cut
// lands on a character boundary.
TEST(CandidateSummary, KeepsTheFirst4000Characters) {
  std::string headline;
  for (int i = 0; i < 4100; ++i) headline += "é";
  auto summary = candidate_summary(Json{{"headline", headline}});
  ASSERT_TRUE(summary);
  EXPECT_EQ(*summary, headline.substr(0, 8000));
}

// Only JSON numbers count, including fractions. The string "9" and a missing score both give 0
// rather than an error.
TEST(PracticeReplies, ScoreIsANumberOrZero) {
  EXPECT_EQ(feedback_score(Json{{"score", 7}}), 7);
  EXPECT_EQ(feedback_score(Json{{"score", 6.5}}), 6.5);
  EXPECT_EQ(feedback_score(Json{{"score", "9"}}), 0);
  EXPECT_EQ(feedback_score(Json{{"summary", "ok"}}), 0);
}

// A valid reply wraps the list in "result", and each question needs text, category and focus. The
// bad replies lack the wrapper, give questions as a string, or omit focus, and each must throw.
TEST(PracticeReplies, QuestionsNeedEveryMember) {
  Json good{{"result", {{"questions", Json::array({{{"text", "Why?"}, {"category", "behavioral"}, {"focus", "f"}}})}}}};
  EXPECT_EQ(good.get<GeneratedQuestions>().questions.size(), 1u);
  for (const Json& bad : {Json{{"questions", Json::array()}}, Json{{"result", {{"questions", "none"}}}},
                          Json{{"result", {{"questions", Json::array({{{"text", "Why?"}, {"category", "b"}}})}}}}}) {
    EXPECT_ANY_THROW(bad.get<GeneratedQuestions>()) << bad.dump();
  }
}

}  // namespace
}  // namespace orvane::prep
