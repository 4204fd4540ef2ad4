/*
 * Builds input-dependent JSON replies for the career endpoints and registers them on the router.
 * Each reply function derives its numbers from the request text through helpers such as skills_in,
 * words_of and lines_of. The same input therefore always gives the same scores, lists and wording.
 * Endpoints check their required member, or that the body is an object, and answer 400 otherwise.
 * Only the resume analysis touches shared state: it stores its quality scores per email and calls
 * update_dna_from_resume_locked, both under state.mutex.
 */
#include "career_replies.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "resume_export.h"
#include "text_helpers.h"

namespace orvane::standin {
namespace {

// Rounds to one decimal place. For example, 3.14159 becomes 31.4159, which rounds to 31 and
// divides back to 3.1.
double one_decimal(double v) { return std::round(v * 10) / 10; }

// The separator goes only between items. {"a","b"} with ", " gives "a, b", and an empty list gives
// an empty string.
std::string join(const std::vector<std::string>& items, std::string_view sep) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += sep;
    out += item;
  }
  return out;
}

// The known skills a role usually asks for that the candidate's text doesn't name.
std::vector<std::string> missing_skills(const std::vector<std::string>& have, const std::string& wanted_text) {
  std::vector<std::string> wanted = skills_in(wanted_text);
  // When the wanted text names no known skill, the reply falls back to this fixed list of three,
  // so it still reports gaps.
  if (wanted.empty()) wanted = {"SQL", "AWS", "Kubernetes"};
  std::vector<std::string> out;
  for (const auto& skill : wanted)
    if (std::find(have.begin(), have.end(), skill) == have.end()) out.push_back(skill);
  return out;
}

// ---- Resume analysis ------------------------------------------------------------------------

// Scores follow the resume's length and the skills it names. The executive summary carries markup
// on purpose: pages must show it as text.
Json resume_analysis(const std::string& resume, const std::string& role, const std::string& description) {
  auto lines = lines_of(resume);
  auto skills = skills_in(resume);
  int words = static_cast<int>(words_of(resume).size());
  // Example: 200 words and 3 skills give 45 + 20 + 9 = 74, so ats is 78, impact 66 and clarity 76.
  // The caps keep every score at or below 98.
  int overall = std::min(95, 45 + words / 10 + 3 * static_cast<int>(skills.size()));
  int ats = std::min(98, overall + 4);
  int impact = std::max(20, overall - 8);
  int clarity = std::min(96, overall + 2);
  // Each line up to seven adds ten points. Four lines give 70, and seven or more give 100.
  int completeness = std::min(100, 30 + 10 * static_cast<int>(std::min<std::size_t>(lines.size(), 7)));
  std::string target = role.empty() ? "your target role" : role;

  Json bullets = Json::array();
  // Starts at index 1, skipping the first line, which improvedSummary uses as the headline. At
  // most two lines are rewritten.
  for (std::size_t i = 1; i < lines.size() && bullets.size() < 2; ++i) {
    bullets.push_back({{"section", "Experience"},
                       {"original", lines[i]},
                       {"improved", lines[i] + ", cutting delivery time by 20%"},
                       {"reason", "A measurable result shows the impact of the work."}});
  }

  return Json{
      {"qualityAnalysis",
       {{"overallScore", overall},
        {"atsCompatibilityScore", ats},
        {"impactScore", impact},
        {"clarityScore", clarity},
        {"completenessScore", completeness},
        {"executiveSummary",
         fmt::format("A {}-word resume for {} with <b>clear</b> structure. <img src=x onerror=alert(1)>", words,
                     target)},
        {"strengths", Json::array({"Clear job titles and dates", "Relevant technical skills listed"})},
        {"improvementAreas", Json::array({"Add measurable results to each role", "Lead bullets with action verbs"})}}},
      {"disclaimer", "Suggestions only rephrase what your resume already says; nothing is invented."},
      {"candidateProfile", {{"technicalSkills", string_array(skills)}}},
      {"missingSkills", string_array(missing_skills(skills, description + " " + role))},
      {"atsFormattingSuggestions",
       Json::array({"Use standard section headings", "Avoid tables and text boxes", "Save as PDF or DOCX"})},
      {"improvedSummary",
       fmt::format("{} with hands-on experience in {}, focused on {}.", lines.empty() ? "Engineer" : lines.front(),
                   skills.empty() ? "software delivery" : join(skills, ", "), target)},
      {"bulletImprovements", bullets}};
}

// ---- Job search and match -------------------------------------------------------------------

// Three openings for the keywords and location; the keywords "none" find nothing. The third has
// no fit score, no reason and no apply link, as some real postings lack them.
Json opportunities(const std::string& q, const std::string& region, const std::string& location) {
  // The check runs on the lowered keywords, so "None" and "NONE" also return empty lists.
  if (lower(q) == "none") return Json{{"opportunities", Json::array()}, {"sourcesQueried", Json::array()}};
  std::string role = q.empty() ? "Software Engineer" : q;
  bool global = region == "global";
  static const char* kCompanies[] = {"Acme Systems", "Globex Labs", "Initech Cloud"};
  static const char* kCities[] = {"Bengaluru", "Hyderabad", "Pune"};
  static const char* kModes[] = {"Hybrid", "Remote", "On-site"};
  static const char* kTitles[] = {"Senior {}", "{}", "{} II"};
  Json list = Json::array();
  for (int i = 0; i < 3; ++i) {
    // A given location is used for all three openings. Otherwise region "global" gives "Remote"
    // and any other region gives the three cities in turn.
    std::string place = !location.empty() ? location : global ? "Remote" : kCities[i];
    // fmt::runtime is needed because the pattern is chosen from an array at run time. Role "Data
    // Engineer" gives "Senior Data Engineer", "Data Engineer" and "Data Engineer II".
    std::string title = fmt::format(fmt::runtime(kTitles[i]), role);
    Json skills = Json::array({"Java", "AWS", "SQL", "React", "Docker", "Kubernetes"});
    Json o{{"id", fmt::format("opp-{}", i + 1)},
           {"title", title},
           {"company", kCompanies[i]},
           {"location", place},
           {"salaryRangeInrLakhs", fmt::format("{}-{} LPA", 18 + 6 * i, 28 + 8 * i)},
           {"workMode", kModes[i]}};
    // Only the first two openings get a fit score (82, then 73) and a reason. The third also gets
    // no applyUrl below.
    if (i < 2) {
      o["fitScore"] = 82 - 9 * i;
      o["whyItFits"] = fmt::format("Your skills match most of what {} asks for.", kCompanies[i]);
    }
    o["requiredSkills"] = skills;
    o["description"] =
        fmt::format("{} builds services used by millions. As {} you design, build and run them.", kCompanies[i], title);
    if (i < 2) o["applyUrl"] = fmt::format("https://jobs.example.com/opp-{}", i + 1);
    list.push_back(o);
  }
  // The source names depend only on whether the region is "global", not on the location.
  Json sources = global ? Json::array({"Worldwide Jobs Feed", "Remote Boards Feed"})
                        : Json::array({"India Jobs Feed", "Tech Parks Feed"});
  return Json{{"opportunities", list}, {"sourcesQueried", sources}};
}

Json job_match(const std::string& title, const std::string& description, const std::string& resume) {
  auto wanted = skills_in(description);
  auto have = skills_in(resume);
  std::vector<std::string> matched, missing;
  // Each wanted skill goes into matched or missing depending on whether the resume text names it.
  for (const auto& s : wanted) (std::find(have.begin(), have.end(), s) != have.end() ? matched : missing).push_back(s);
  // This is integer arithmetic. With 2 of 3 matched, 75*2/3 = 50, so the score is 70, a "Partial
  // match". With 1 of 3 it is 45, a "Stretch role". All matched gives 95. No wanted skills gives a
  // flat 50.
  int score = wanted.empty() ? 50 : static_cast<int>(20 + 75 * matched.size() / wanted.size());
  const char* label = score >= 75 ? "Strong match" : score >= 50 ? "Partial match" : "Stretch role";
  std::string role = title.empty() ? "this role" : title;
  Json questions = Json::array();
  for (int i = 1; i <= 4; ++i) {
    questions.push_back({{"question", fmt::format("Question {} about {}: walk me through a project you led.", i, role)},
                         {"prepTip", "Name the problem, your part and the measurable result."}});
  }
  return Json{{"matchAssessment",
               {{"alignmentScore", score},
                {"alignmentLabel", label},
                {"compatibilitySummary",
                 fmt::format("You cover {} of the {} skills {} names.", matched.size(), wanted.size(), role)},
                {"matchedSkills", string_array(matched)},
                {"missingSkills", string_array(missing)}}},
              {"interviewDifficulty", {{"level", score >= 75 ? "Moderate" : "Challenging"}}},
              {"likelyInterviewQuestions", questions}};
}

// ---- Mock interview and report --------------------------------------------------------------

int interviewer_turns(const Json& history) {
  int n = 0;
  if (history.is_array())
    for (const auto& t : history) n += t.is_object() && t.value("speaker", "") == "interviewer" ? 1 : 0;
  return n;
}

// Asks targetQuestionCount questions, one per turn, then closes the interview.
Json mock_turn(const Json& body) {
  std::string role = text_or(body, "role", "Software Engineer");
  std::string type = text_or(body, "interviewType", "technical");
  std::string company = text_or(body, "company", "");
  // The question count is clamped to 1..20 and defaults to 5.
  std::int64_t target = std::clamp<std::int64_t>(integer_or(body, "targetQuestionCount", 5), 1, 20);
  std::string answer = text_or(body, "candidateMessage", "");
  int asked = interviewer_turns(body.value("history", Json::array()));
  bool answering = !answer.empty();
  std::string feedback;
  if (answering) {
    auto words = words_of(answer).size();
    feedback = words < 20 ? fmt::format("A short answer ({} words): add an example with a result.", words)
                          : fmt::format("A full answer ({} words): good structure.", words);
  }
  // The interview closes only on an answer. With target 5 and five interviewer turns in history,
  // the next answer gets the closing reply. A call without an answer always gets another question.
  if (answering && asked >= target) {
    return Json{{"interviewerResponse", "Thank you, that was my last question. We'll be in touch."},
                {"questionCategory", "Closing"},
                {"coachingHint", "Generate your report to see how you did."},
                {"quickFeedbackOnLastAnswer", feedback},
                {"isInterviewComplete", true}};
  }
  // The number is one past the interviewer turns seen. Two earlier turns make this "Question 3 of
  // 5".
  int number = asked + 1;
  std::string question =
      fmt::format("Question {} of {}: tell me about a {} challenge you solved as a {}.", number, target, type, role);
  // The greeting opens only a call without an answer. Any answer is met with "Thanks." instead.
  std::string opening = answering ? "Thanks. "
                                  : fmt::format("Hello, thanks for joining the {} interview{}. ", type,
                                                company.empty() ? "" : " at " + company);
  return Json{{"interviewerResponse", opening + question},
              {"questionCategory", type == "behavioral" ? "Behavioral" : "Technical"},
              {"coachingHint", "Use the STAR structure: situation, task, action, result."},
              {"quickFeedbackOnLastAnswer", feedback},
              {"isInterviewComplete", false}};
}

// Scored from the candidate's words; speech metrics only when some answer was timed.
Json evaluate(const Json& body) {
  static const std::set<std::string> kFillers{"um", "uh", "like", "basically", "actually"};
  Json turns = body.value("turns", Json::array());
  std::vector<std::string> answers;
  std::size_t words = 0, fillers = 0;
  double duration_ms = 0, latency_sum = 0;
  int latency_count = 0;
  bool timed = false;
  if (turns.is_array()) {
    for (const auto& t : turns) {
      // Only candidate turns count. Interviewer turns and entries that aren't objects are skipped.
      if (!t.is_object() || t.value("speaker", "") != "candidate") continue;
      std::string text = t.value("text", "");
      answers.push_back(text);
      for (const auto& w : words_of(text)) {
        ++words;
        std::string bare;
        // Only letters are kept, lowercased, so "Um," and "UM." both count as the filler "um".
        for (unsigned char c : w)
          if (std::isalpha(c)) bare += static_cast<char>(std::tolower(c));
        fillers += kFillers.count(bare);
      }
      // Any numeric durationMs marks the transcript as timed, which later adds speechMetrics to
      // the reply.
      if (t.contains("durationMs") && t["durationMs"].is_number()) {
        timed = true;
        duration_ms += t["durationMs"].get<double>();
      }
      if (t.contains("responseLatencyMs") && t["responseLatencyMs"].is_number()) {
        latency_sum += t["responseLatencyMs"].get<double>();
        ++latency_count;
      }
    }
  }
  double per_answer = answers.empty() ? 0 : static_cast<double>(words) / answers.size();
  // The average words per answer sets the score, truncated and clamped to 1..9. 40 words give 2 +
  // 5 = 7, 56 or more give 9, and no answers give 2.
  int overall = static_cast<int>(std::clamp(2.0 + per_answer / 8, 1.0, 9.0));
  // Keeps at most 80 chars of the first answer, for the evidence quote.
  std::string first = answers.empty() ? "" : answers.front().substr(0, 80);
  std::string role = text_or(body, "role", "Software Engineer");

  Json categories = Json::array();
  static const char* kCategories[] = {"Technical Accuracy", "Relevance", "Completeness", "Clarity", "STAR Method"};
  for (int i = 0; i < 5; ++i) {
    Json c{{"category", kCategories[i]},
           {"score", std::clamp(overall + (i % 2 ? 1 : -1), 1, 10)},
           {"rationale",
            fmt::format("Based on {} answers averaging {} words.", answers.size(), static_cast<int>(per_answer))}};
    // Only Technical Accuracy carries a quote, and only when the first answer has text.
    if (i == 0 && !first.empty()) c["evidenceQuote"] = first;
    categories.push_back(c);
  }
  Json reply{
      {"overallScore", overall},
      {"overallAssessment",
       fmt::format("{} answers for the {} role; longer, concrete answers score higher.", answers.size(), role)},
      {"disclaimer", "This evaluation is generated from your transcript and is guidance, not a hiring decision."},
      {"categoryScores", categories},
      {"strongestAnswers", Json::array()},
      {"weakestAnswers", Json::array()},
      {"improvementRoadmap",
       Json::array(
           {{{"step", "Quantify results"}, {"timeframe", "This week"}, {"action", "Add a number to every story."}},
            {{"step", "Practise STAR"},
             {"timeframe", "Next 2 weeks"},
             {"action", "Rehearse five stories out loud."}}})}};
  // With no candidate answers, the strongest and weakest lists stay empty.
  if (!answers.empty()) {
    reply["strongestAnswers"].push_back(
        {{"question", "Your first answer"}, {"whyStrong", "It answered the question directly."}});
    reply["weakestAnswers"].push_back(
        {{"question", "Your last answer"},
         {"gapIdentified", "No measurable result."},
         {"suggestedImprovedAnswer", "Describe the situation, your action and the result in numbers."}});
  }
  if (timed) {
    double minutes = duration_ms / 60000.0;
    reply["speechMetrics"] = {
        {"totalWords", words},
        {"fillerWordCount", fillers},
        {"fillerRatePer100Words", words ? one_decimal(100.0 * fillers / words) : 0.0},
        {"estimatedWordsPerMinute", minutes > 0 ? static_cast<int>(std::lround(words / minutes)) : 0},
        {"averageResponseLatencyMs", latency_count ? static_cast<int>(std::lround(latency_sum / latency_count)) : 0},
        {"measurementNote", "Measured from typing and dictation times in the app."}};
  }
  return reply;
}

// ---- Assistants -----------------------------------------------------------------------------

Json coding_solution(const std::string& problem, const std::string& language) {
  // Python gets "#" comments. Every other language, including the default TypeScript, gets "//".
  std::string comment = language == "Python" ? "#" : "//";
  return Json{
      {"problemExplanation", fmt::format("Restated: {}", problem)},
      {"clarifyingQuestions", Json::array({"What are the input size limits?", "Can the input be empty?"})},
      {"bruteForceApproach",
       {{"summary", "Try every candidate and keep the best."},
        {"timeComplexity", "O(n^2)"},
        {"spaceComplexity", "O(1)"}}},
      {"optimizedApproach",
       {{"algorithmPattern", "Hash Map"},
        {"summary", "Remember what was seen in a hash map to answer in one pass."},
        {"timeComplexity", "O(n)"},
        {"spaceComplexity", "O(n)"}}},
      {"language", language},
      {"codeSolution", fmt::format("{} {} solution\n{} 1. read the input\n{} 2. one pass with a hash map\n", comment,
                                   language, comment, comment)},
      {"stepByStepWalkthrough", Json::array({"Read the input.", "Walk it once, keeping a map.", "Return the answer."})},
      {"edgeCases", Json::array({"Empty input", "All elements equal"})},
      {"testCases",
       Json::array(
           {{{"name", "Basic"},
             {"input", "[1, 2, 3]"},
             {"expectedOutput", "6"},
             {"explanation", "Sum of all elements."}},
            {{"name", "Empty"}, {"input", "[]"}, {"expectedOutput", "0"}, {"explanation", "Nothing to add."}}})}};
}

Json sql_solution(const std::string& question, const std::string& dialect) {
  return Json{{"dialect", dialect},
              {"sqlQuery", "SELECT department_id, employee_id, salary\nFROM employees\nORDER BY salary DESC;"},
              {"conceptsUsed", Json::array({"Window functions", "ORDER BY"})},
              {"queryExplanation", fmt::format("Answers: {}", question)},
              {"stepByStepBreakdown", Json::array({"Rank rows per group.", "Keep the top rows."})},
              {"optimizationTips", Json::array({"Filter before ranking.", "Select only the columns you need."})},
              {"recommendedIndexes", Json::array({"CREATE INDEX idx_employees_salary ON employees (salary);"})}};
}

Json system_design(const std::string& prompt, const std::string& scale) {
  // The title keeps at most the first 60 chars of the prompt. Shorter prompts are used whole.
  return Json{{"systemTitle", prompt.substr(0, 60)},
              {"executiveSummary", fmt::format("A design for \"{}\" at {} scale.", prompt, scale)},
              {"functionalRequirements", Json::array({"Users send and receive messages", "Users see delivery status"})},
              {"nonFunctionalRequirements", Json::array({"99.9% availability", "p99 latency under 200 ms"})},
              {"capacityEstimation", Json::array({"10M daily users", "1K writes per second at peak"})},
              {"architectureDiagramAscii",
               "[Client] -> [API Gateway] -> [Service] -> [Database]\n                              |\n                "
               "           [Queue]"},
              {"apiDesign", Json::array({{{"method", "POST"},
                                          {"endpoint", "/v1/messages"},
                                          {"purpose", "Send a message"},
                                          {"requestResponseSummary", "{to, text} -> {id}"}}})},
              {"databaseSchema", Json::array({{{"tableOrCollection", "messages"},
                                               {"storageEngine", "Cassandra"},
                                               {"keyFieldsAndPartitioning", "partition by conversation_id"}}})},
              {"scalabilityAndCaching", Json::array({"Cache recent conversations", "Scale services horizontally"})},
              {"queuesAndAsyncProcessing", Json::array({"Fan out notifications through a queue"})},
              {"reliabilityAndSecurity", Json::array({"Replicate across zones", "Encrypt in transit"})},
              {"keyTradeOffs", Json::array({{{"decision", "Eventual consistency"},
                                             {"pros", "Higher availability"},
                                             {"cons", "Readers may see stale data"}}})}};
}

// ---- Roadmap --------------------------------------------------------------------------------

// Three topics (ids "topic-1".."topic-3"), one goal per week asked for (at most 12), and daily tasks
// of which two share day and title, as a service plan may repeat a task.
Json roadmap(const Json& body) {
  std::string role = text_or(body, "targetRole", "Software Engineer");
  // The week count is clamped to 1..12 and defaults to 4. It decides how many weekly goals are
  // built.
  std::int64_t weeks = std::clamp<std::int64_t>(integer_or(body, "weeksAvailable", 4), 1, 12);
  std::vector<std::string> have;
  // Only string entries of currentSkills count. Anything else in the array is ignored.
  if (body.contains("currentSkills") && body["currentSkills"].is_array())
    for (const auto& s : body["currentSkills"])
      if (s.is_string()) have.push_back(s.get<std::string>());
  std::string wanted = text_or(body, "jobDescription", "") + " " + role;
  Json gaps = Json::array();
  // The gaps are the skills named in jobDescription plus role that are absent from currentSkills.
  // With none named, the fixed SQL, AWS, Kubernetes list applies.
  for (const auto& skill : missing_skills(have, wanted))
    gaps.push_back({{"skill", skill},
                    {"currentLevel", "Beginner"},
                    {"targetLevel", "Advanced"},
                    {"closingStrategy", fmt::format("Build one small project with {}.", skill)}});
  Json paths = Json::array();
  static const char* kTopics[] = {"Data structures refresh", "System design basics", "Behavioral stories"};
  static const char* kCategories[] = {"Coding", "System Design", "Behavioral"};
  for (int i = 0; i < 3; ++i) {
    paths.push_back({{"id", fmt::format("topic-{}", i + 1)},
                     {"title", kTopics[i]},
                     {"category", kCategories[i]},
                     {"priority", i == 0 ? "High" : "Medium"},
                     {"estimatedHours", 6 + 2 * i},
                     {"whyItMatters", fmt::format("{} interviews for {} test this.", kCategories[i], role)},
                     {"keyConcepts", Json::array({"Fundamentals", "Trade-offs"})},
                     {"technicalExercise", "Solve three problems and write down what you learned."},
                     {"practiceQuestions", Json::array({"Explain your approach out loud."})}});
  }
  Json goals = Json::array();
  for (std::int64_t w = 1; w <= weeks; ++w)
    goals.push_back({{"week", w},
                     {"theme", kTopics[(w - 1) % 3]},
                     {"objectives", Json::array({"Study the topic", "Practise two questions"})},
                     {"deliverable", "A page of notes"}});
  Json tasks = Json::array({{{"dayLabel", "Mon"}, {"taskTitle", "Solve two array problems"}, {"durationMinutes", 45}},
                            {{"dayLabel", "Tue"}, {"taskTitle", "Sketch a design"}, {"durationMinutes", 30}},
                            {{"dayLabel", "Mon"}, {"taskTitle", "Solve two array problems"}, {"durationMinutes", 45}}});
  Json reply{
      {"targetRole", role},
      {"roadmapTitle", fmt::format("{}-week plan for {}", weeks, role)},
      {"executiveSummary",
       text_or(body, "recentReportSummary", "").empty()
           ? fmt::format("A plan to get ready for {} interviews.", role)
           : fmt::format("A plan built on your last mock interview ({}).", text_or(body, "recentReportSummary", ""))},
      {"skillGapAnalysis", gaps},
      {"learningPaths", paths},
      {"weeklyGoals", goals},
      {"dailyPracticeTasks", tasks},
      {"recommendedMockInterviews",
       Json::array({{{"interviewType", "Technical"}, {"focusArea", "Coding"}, {"whenToTake", "End of week 1"}}})}};
  return reply;
}

}  // namespace

void register_career_replies(Router& router) {
  State& state = router.state();

  // Runs resume_analysis outside the lock. Only the two state updates below take state.mutex.
  router.endpoint(api::endpoints::kCareerResumeAnalyze, [&state](Call& call, httplib::Response& res) {
    std::string resume = text_or(call.body, "resumeText", "");
    if (resume.empty()) return reply_error(res, 400, "resumeText is required.");
    Json reply =
        resume_analysis(resume, text_or(call.body, "targetRole", ""), text_or(call.body, "jobDescription", ""));
    {
      std::lock_guard lock(state.mutex);
      // Keyed by the caller's email. A later analysis replaces the stored scores.
      state.resume_scores[*call.email] = reply["qualityAnalysis"];
      // Both updates happen under one lock, so they change together.
      update_dna_from_resume_locked(state, *call.email, resume);
    }
    reply_json(res, 200, reply);
  });

  router.endpoint(api::endpoints::kCareerResumeExport, [](Call& call, httplib::Response& res) {
    std::string resume = text_or(call.body, "resumeText", "");
    if (resume.empty()) return reply_error(res, 400, "resumeText is required.");
    // The format defaults to "pdf" and the name to "resume". An empty result from export_resume
    // becomes the 400 below.
    auto file = export_resume(resume, text_or(call.body, "format", "pdf"), text_or(call.body, "fileName", "resume"));
    if (!file) return reply_error(res, 400, "Unsupported export format.");
    res.status = 200;
    // The body is the raw file bytes with the exporter's content type, not JSON.
    res.set_content(file->bytes, file->content_type);
  });

  router.endpoint(api::endpoints::kCareerOpportunities, [](Call& call, httplib::Response& res) {
    const auto& r = call.request;
    // These come from query parameters, not a JSON body. Each is empty when absent.
    std::string location = r.get_param_value("location");
    reply_json(res, 200, opportunities(r.get_param_value("q"), r.get_param_value("region"), location));
  });

  router.endpoint(api::endpoints::kCareerJobsAnalyze, [](Call& call, httplib::Response& res) {
    std::string description = text_or(call.body, "jobDescription", "");
    if (description.empty()) return reply_error(res, 400, "jobDescription is required.");
    reply_json(res, 200,
               job_match(text_or(call.body, "jobTitle", ""), description, text_or(call.body, "resumeText", "")));
  });

  router.endpoint(api::endpoints::kCareerMockTurn, [](Call& call, httplib::Response& res) {
    // Only the body's type is checked here. Every member inside it is optional and has a default.
    if (!call.body.is_object()) return reply_error(res, 400, "A JSON object is required.");
    reply_json(res, 200, mock_turn(call.body));
  });

  router.endpoint(api::endpoints::kCareerReportsEvaluate, [](Call& call, httplib::Response& res) {
    if (!call.body.is_object()) return reply_error(res, 400, "A JSON object is required.");
    reply_json(res, 200, evaluate(call.body));
  });

  router.endpoint(api::endpoints::kCareerAssistantCoding, [](Call& call, httplib::Response& res) {
    std::string problem = text_or(call.body, "problemStatement", "");
    if (problem.empty()) return reply_error(res, 400, "problemStatement is required.");
    // The language defaults to TypeScript.
    reply_json(res, 200, coding_solution(problem, text_or(call.body, "language", "TypeScript")));
  });

  router.endpoint(api::endpoints::kCareerAssistantSql, [](Call& call, httplib::Response& res) {
    std::string question = text_or(call.body, "question", "");
    if (question.empty()) return reply_error(res, 400, "question is required.");
    reply_json(res, 200, sql_solution(question, text_or(call.body, "dialect", "PostgreSQL")));
  });

  router.endpoint(api::endpoints::kCareerAssistantSystemDesign, [](Call& call, httplib::Response& res) {
    std::string prompt = text_or(call.body, "prompt", "");
    if (prompt.empty()) return reply_error(res, 400, "prompt is required.");
    // The scale defaults to "High-Growth (10M+ DAU)".
    reply_json(res, 200, system_design(prompt, text_or(call.body, "scaleLevel", "High-Growth (10M+ DAU)")));
  });

  router.endpoint(api::endpoints::kCareerRoadmapGenerate, [](Call& call, httplib::Response& res) {
    if (!call.body.is_object()) return reply_error(res, 400, "A JSON object is required.");
    reply_json(res, 200, roadmap(call.body));
  });
}

}  // namespace orvane::standin
