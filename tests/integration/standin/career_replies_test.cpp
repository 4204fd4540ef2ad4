// The stand-in's practice and career replies: every member the career pages read, per-account
// records, and files of the requested format.
#include <gtest/gtest.h>

#include "api/api_client.h"
#include "api/endpoints.h"
#include "standin_fixture.h"

namespace orvane::standin {
namespace {

namespace ep = api::endpoints;

// SetUp registers a fresh account and keeps its token. post and get send that token unless another
// account's token is passed as `as`.
class CareerReplies : public test::StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    // If the base setup already failed fatally, there is no server to register with.
    if (HasFatalFailure()) return;
    token = sign_up("kim@example.com");
  }
  // Returns the new account's token. On failure it records a non-fatal failure and returns an
  // empty string.
  std::string sign_up(const std::string& email) {
    auto reply = client().post_anonymous(
        ep::kAuthRegister.path,
        Json{{"name", "Kim"}, {"email", email}, {"password", "password1"}, {"acceptTerms", true}});
    EXPECT_TRUE(reply) << reply.error().message();
    return reply ? (*reply)["token"].get<std::string>() : std::string();
  }
  // Each call makes a new client aimed at the server's current URL.
  api::ApiClient client() { return api::ApiClient(standin().url()); }
  // A failed request is recorded but not fatal and returns a null Json. The test's later member
  // checks then fail instead of crashing.
  Json post(std::string_view path, const Json& body, const std::string& as = "") {
    auto reply = client().post(path, as.empty() ? token : as, body);
    EXPECT_TRUE(reply) << path << ": " << reply.error().message();
    return reply ? *reply : Json();
  }
  Json get(std::string_view path, const std::string& as = "") {
    auto reply = client().get(path, as.empty() ? token : as);
    EXPECT_TRUE(reply) << path << ": " << reply.error().message();
    return reply ? *reply : Json();
  }
  std::string token;
};

// The skills in this text show up again later: Python as the first DNA technical skill, and "Ran
// Kubernetes" in the markdown export.
const std::string kResume = "Kim Lee, Backend Engineer\nBuilt Python services on AWS\nRan Kubernetes clusters";

TEST_F(CareerReplies, RepliesCarryEveryMemberThePagesRead) {
  struct Case {
    std::string_view path;
    Json body;  // null: a GET
    std::vector<std::string> members;
  };
  // Members are JSON pointers, so an index also fixes a minimum array length.
  // "/learningPaths/2/id" needs three paths, and "/weeklyGoals/5/deliverable" needs six weeks for
  // weeksAvailable 6.
  const std::vector<Case> cases{
      {ep::kCareerResumeAnalyze.path,
       {{"resumeText", kResume}, {"targetRole", "SRE"}},
       {"/qualityAnalysis/overallScore", "/qualityAnalysis/atsCompatibilityScore", "/qualityAnalysis/impactScore",
        "/qualityAnalysis/clarityScore", "/qualityAnalysis/completenessScore", "/qualityAnalysis/executiveSummary",
        "/qualityAnalysis/strengths/0", "/qualityAnalysis/improvementAreas/0", "/disclaimer",
        "/candidateProfile/technicalSkills/0", "/missingSkills/0", "/atsFormattingSuggestions/0", "/improvedSummary",
        "/bulletImprovements/0/section", "/bulletImprovements/0/original", "/bulletImprovements/0/improved",
        "/bulletImprovements/0/reason"}},
      {ep::kCareerDnaGet.path,
       nullptr,
       {"/dna/fullName", "/dna/technicalSkills", "/dna/preferredJobTitles", "/dna/yearsOfExperience",
        "/readiness/completenessPercent", "/readiness/careerReadinessScore", "/readiness/readinessLabel"}},
      {ep::kCareerAnalytics.path,
       nullptr,
       {"/careerReadinessScore", "/profileCompleteness", "/resumeReadinessScore", "/atsCompatibilityScore",
        "/opportunitySummary/jobsShortlisted", "/opportunitySummary/offersReceived",
        "/interviewPerformance/mockInterviewsCompleted", "/interviewPerformance/averageScoreOutOf10",
        "/skillsSummary/roadmapTotalItems", "/readinessLabel", "/nextHighImpactActions/0"}},
      {ep::kCareerJobsAnalyze.path,
       {{"jobTitle", "SRE"}, {"jobDescription", "Python and Go on AWS"}, {"resumeText", kResume}},
       {"/matchAssessment/alignmentScore", "/matchAssessment/alignmentLabel", "/matchAssessment/compatibilitySummary",
        "/matchAssessment/matchedSkills/0", "/matchAssessment/missingSkills/0", "/interviewDifficulty/level",
        "/likelyInterviewQuestions/2/prepTip"}},
      {ep::kCareerAssistantCoding.path,
       {{"problemStatement", "Two sum"}, {"language", "Go"}},
       {"/problemExplanation", "/clarifyingQuestions/0", "/bruteForceApproach/timeComplexity",
        "/optimizedApproach/algorithmPattern", "/language", "/codeSolution", "/stepByStepWalkthrough/0", "/edgeCases/0",
        "/testCases/0/expectedOutput"}},
      {ep::kCareerAssistantSql.path,
       {{"question", "Top earners"}, {"dialect", "MySQL"}},
       {"/dialect", "/sqlQuery", "/conceptsUsed/0", "/queryExplanation", "/stepByStepBreakdown/0",
        "/optimizationTips/0", "/recommendedIndexes/0"}},
      {ep::kCareerAssistantSystemDesign.path,
       {{"prompt", "Design chat"}, {"scaleLevel", "Startup / Mid-Scale"}},
       {"/systemTitle", "/executiveSummary", "/functionalRequirements/0", "/nonFunctionalRequirements/0",
        "/capacityEstimation/0", "/architectureDiagramAscii", "/apiDesign/0/requestResponseSummary",
        "/databaseSchema/0/keyFieldsAndPartitioning", "/scalabilityAndCaching/0", "/queuesAndAsyncProcessing/0",
        "/reliabilityAndSecurity/0", "/keyTradeOffs/0/cons"}},
      {ep::kCareerRoadmapGenerate.path,
       {{"targetRole", "SRE"}, {"weeksAvailable", 6}},
       {"/targetRole", "/roadmapTitle", "/executiveSummary", "/skillGapAnalysis/0/closingStrategy",
        "/learningPaths/2/id", "/learningPaths/0/practiceQuestions/0", "/weeklyGoals/5/deliverable",
        "/dailyPracticeTasks/0/durationMinutes", "/recommendedMockInterviews/0/whenToTake"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path));
    // A null body means the path is read with GET and everything else is posted.
    Json reply = c.body.is_null() ? get(c.path) : post(c.path, c.body);
    for (const auto& member : c.members) EXPECT_TRUE(reply.contains(Json::json_pointer(member))) << member;
  }
  // Page texts must come through as text: this one carries markup on purpose.
  Json analysis = post(ep::kCareerResumeAnalyze.path, {{"resumeText", kResume}});
  // The markup must appear verbatim in the reply, not escaped or stripped.
  EXPECT_NE(analysis["qualityAnalysis"]["executiveSummary"].get<std::string>().find("<img src=x onerror=alert(1)>"),
            std::string::npos);
}

TEST_F(CareerReplies, OpportunitiesFollowTheSearch) {
  // Search, region and location go in the query string, with the space in the title
  // percent-encoded.
  Json found = get(std::string(ep::kCareerOpportunities.path) + "?q=Data%20Engineer&region=global&location=Dubai");
  ASSERT_EQ(found["opportunities"].size(), 3u);
  EXPECT_EQ(found["opportunities"][1]["title"], "Data Engineer");
  EXPECT_EQ(found["opportunities"][0]["location"], "Dubai");
  EXPECT_TRUE(found["opportunities"][0].contains("applyUrl"));
  // fitScore is optional: the third result has none.
  EXPECT_FALSE(found["opportunities"][2].contains("fitScore"));
  EXPECT_FALSE(found["sourcesQueried"].empty());
  // A search with no match returns an empty list, not an error.
  EXPECT_TRUE(get(std::string(ep::kCareerOpportunities.path) + "?q=none&region=india")["opportunities"].empty());
}

TEST_F(CareerReplies, ApplicationsDnaAndInsightsBelongToTheAccount) {
  // Before the account has any records, analytics reports null for the scores it cannot compute
  // yet.
  Json before = get(ep::kCareerAnalytics.path);
  EXPECT_TRUE(before["resumeReadinessScore"].is_null());
  EXPECT_TRUE(before["interviewPerformance"]["averageScoreOutOf10"].is_null());

  Json added = post(ep::kCareerApplicationsPost.path, {{"company", "Acme"}, {"jobTitle", "SRE"}, {"stage", "SAVED"}});
  std::string id = added["application"]["id"];
  auto moved = client().put(ep::kCareerApplicationsPut.path, token, Json{{"id", id}, {"stage", "OFFER"}});
  ASSERT_TRUE(moved);
  EXPECT_EQ((*moved)["application"]["stage"], "OFFER");
  // Both requests must be refused: a post without a jobTitle and a put with a stage outside the
  // accepted set.
  EXPECT_FALSE(client().post(ep::kCareerApplicationsPost.path, token, Json{{"company", "Acme"}}));
  EXPECT_FALSE(client().put(ep::kCareerApplicationsPut.path, token, Json{{"id", id}, {"stage", "HIRED"}}));

  // A partial DNA update keeps the given name and fills in the other members, such as an empty
  // array for job titles.
  auto dna = client().put(ep::kCareerDnaPut.path, token, Json{{"dna", {{"fullName", "Kim Lee"}}}});
  ASSERT_TRUE(dna);
  EXPECT_EQ((*dna)["dna"]["fullName"], "Kim Lee");
  EXPECT_TRUE((*dna)["dna"]["preferredJobTitles"].is_array());
  // A resume analysis feeds skills into the stored DNA without overwriting the name set above.
  post(ep::kCareerResumeAnalyze.path, {{"resumeText", kResume}});
  Json read = get(ep::kCareerDnaGet.path);
  EXPECT_EQ(read["dna"]["fullName"], "Kim Lee");
  EXPECT_EQ(read["dna"]["technicalSkills"][0]["name"], "Python");

  Json after = get(ep::kCareerAnalytics.path);
  EXPECT_TRUE(after["resumeReadinessScore"].is_number());
  // The application moved to OFFER is counted as the one offer received.
  EXPECT_EQ(after["opportunitySummary"]["offersReceived"], 1);

  // A second account sees none of the first account's applications and cannot delete them.
  std::string other = sign_up("lee@example.com");
  EXPECT_TRUE(get(ep::kCareerApplicationsGet.path, other)["applications"].empty());
  EXPECT_FALSE(client().del(std::string(ep::kCareerApplicationsDelete.path) + "?id=" + id, other));
  auto removed = client().del(std::string(ep::kCareerApplicationsDelete.path) + "?id=" + id, token);
  ASSERT_TRUE(removed);
  EXPECT_TRUE(get(ep::kCareerApplicationsGet.path)["applications"].empty());
}

TEST_F(CareerReplies, ExportReturnsTheRequestedFormat) {
  struct Case {
    const char* format;
    std::string starts;
    std::string contains;
  };
  // Each format is checked by its leading bytes and one inner marker. The PDF header and end
  // marker, the zip signature with the Word document part, the escaped tag in HTML, and the raw
  // tag kept in plain text.
  const std::vector<Case> cases{
      {"pdf", "%PDF-1.4", "%%EOF"},
      {"docx", std::string("PK\x03\x04", 4), "word/document.xml"},
      {"html", "<!DOCTYPE html>", "&lt;b&gt;"},
      {"md", "# resume", "Ran Kubernetes"},
      {"txt", "resume", "<b>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    auto bytes = client().download(ep::kCareerResumeExport.path, token,
                                   Json{{"resumeText", kResume + "\n<b>Bold</b>\nRan Kubernetes"},
                                        {"format", c.format},
                                        {"fileName", "resume"},
                                        {"customization", {{"templateId", "ats-classic"}}}});
    ASSERT_TRUE(bytes) << bytes.error().message();
    EXPECT_TRUE(bytes->starts_with(c.starts));
    EXPECT_NE(bytes->find(c.contains), std::string::npos);
  }
  // An unsupported format is refused rather than downloaded.
  EXPECT_FALSE(
      client().download(ep::kCareerResumeExport.path, token, Json{{"resumeText", kResume}, {"format", "odt"}}));
}

TEST_F(CareerReplies, PracticeHonoursTheCountAndScoresAnswersOnTheQuestionHigher) {
  Json questions = post(ep::kPracticeQuestions.path, {{"jobTitle", "SRE"}, {"count", 3}});
  EXPECT_EQ(questions["result"]["questions"].size(), 3u);

  const std::string question = "Describe how you handled a production outage in your service.";
  // Every answer is scored against the same question, so differences in score come only from the
  // answer.
  auto score = [&](const std::string& answer) {
    return post(ep::kPracticeFeedback.path, {{"question", question}, {"answer", answer}})["score"].get<int>();
  };
  int on_topic = score("The production outage hit our payment service; I handled the rollback and wrote the review.");
  int off_topic = score("I enjoy hiking with friends on weekends and reading about history and old ships at sea.");
  EXPECT_GT(on_topic, off_topic);
  std::string long_answer;
  // 40 words, compared with 3, checks that a longer answer scores higher.
  for (int i = 0; i < 40; ++i) long_answer += "word ";
  EXPECT_GT(score(long_answer), score("word word word"));
}

TEST_F(CareerReplies, MockInterviewEndsAfterItsQuestionsAndTimedAnswersGetSpeechMetrics) {
  // With a target of one question, a single candidate reply should end the interview.
  Json base{{"role", "SRE"}, {"interviewType", "technical"}, {"targetQuestionCount", 1}, {"history", Json::array()}};
  Json first = post(ep::kCareerMockTurn.path, base);
  EXPECT_FALSE(first["isInterviewComplete"].get<bool>());
  Json answer = base;
  answer["history"] = Json::array({{{"speaker", "interviewer"}, {"text", first["interviewerResponse"]}}});
  answer["candidateMessage"] = "I fixed it.";
  EXPECT_TRUE(post(ep::kCareerMockTurn.path, answer)["isInterviewComplete"].get<bool>());

  Json turns =
      Json::array({{{"speaker", "interviewer"}, {"text", "Q"}},
                   {{"speaker", "candidate"}, {"text", "um I basically fixed it"}, {"responseLatencyMs", 900}}});
  // Without durationMs on the candidate turn, no speech rate can be worked out, and speechMetrics
  // is left out.
  EXPECT_FALSE(post(ep::kCareerReportsEvaluate.path, {{"role", "SRE"}, {"turns", turns}}).contains("speechMetrics"));
  turns[1]["durationMs"] = 3000;
  Json metrics = post(ep::kCareerReportsEvaluate.path, {{"role", "SRE"}, {"turns", turns}})["speechMetrics"];
  EXPECT_EQ(metrics["totalWords"], 5);
  EXPECT_EQ(metrics["fillerWordCount"], 2);
  // Five words in 3000 ms gives 5 / 3 * 60 = 100 words a minute. "um" and "basically" are the two
  // fillers, and the only latency given is 900.
  EXPECT_EQ(metrics["estimatedWordsPerMinute"], 100);
  EXPECT_EQ(metrics["averageResponseLatencyMs"], 900);
}

}  // namespace
}  // namespace orvane::standin
