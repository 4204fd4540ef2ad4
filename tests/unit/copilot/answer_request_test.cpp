#include <gtest/gtest.h>

#include "copilot/live_answers.h"
#include "screen/screen_answers.h"

namespace orvane {
namespace {

TEST(AnswerRequest, JobMembersAreTrimmedCutAndInAlphabeticalOrder) {
  settings::Settings s;
  s.answerStyle = "detailed";
  prep::Job job{.id = "j", .title = "  Staff Engineer ", .company = " Initech ",
                .description = " " + std::string(6100, 'd'), .updated_at_ms = 0};
  Json body = copilot::answer_request_body("Q?", "  talk  ", s, job, {"fact one"});
  std::vector<std::string> members;
  for (const auto& [key, value] : body.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"answerStyle", "company", "conversation", "customInstructions",
                                               "jobDescription", "jobTitle", "knowledge", "question"}));
  EXPECT_EQ(body["company"], "Initech");
  EXPECT_EQ(body["conversation"], "talk");
  EXPECT_EQ(body["customInstructions"], "");
  EXPECT_EQ(body["jobDescription"], std::string(5999, 'd'));  // first 6000 characters, then trimmed
  EXPECT_EQ(body["jobTitle"], "Staff Engineer");

  // The screen request leaves out what is empty and doesn't trim the description it sends.
  job.company = "  ";
  Json screen = screen::screen_request_body("data:image/png;base64,AA==", s, job, {}, " ");
  members.clear();
  for (const auto& [key, value] : screen.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"answerStyle", "image", "jobDescription", "jobTitle", "knowledge"}));
  EXPECT_EQ(screen["jobDescription"], " " + std::string(5999, 'd'));
}

}  // namespace
}  // namespace orvane
