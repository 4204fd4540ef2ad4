// Career: the per-account key/value context store, support (help articles and questions), and the
// per-account records of the career pages: Career DNA, applications and the insights drawn from them.
// The generated replies (analyses, assistants, mock interviews, roadmap, export) are in
// career_replies.cpp.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "career_replies.h"
#include "router.h"
#include "text_helpers.h"

namespace orvane::standin {
namespace {

// The nine stage names an application may hold; the analytics counts below group applications by
// these names.
constexpr std::array<std::string_view, 9> kStages{"SAVED", "PREPARING", "APPLIED",  "SCREENING", "INTERVIEW",
                                                  "OFFER", "ACCEPTED",  "REJECTED", "WITHDRAWN"};

// Accepts only a string that matches one of the names exactly, so lowercase names, null and
// numbers all fail.
bool is_stage(const Json& v) {
  return v.is_string() && std::find(kStages.begin(), kStages.end(), v.get<std::string>()) != kStages.end();
}

// Serves as the reply for an account with no stored record and as the base that saving and resume
// analysis merge into. Either way, a reply carries every member the pages read.
Json empty_dna() {
  return Json{{"fullName", ""},
              {"currentDesignation", ""},
              {"yearsOfExperience", 0},
              {"currentCompany", ""},
              {"currentLocation", ""},
              {"headline", ""},
              {"technicalSkills", Json::array()},
              {"preferredJobTitles", Json::array()},
              {"preferredLocations", Json::array()},
              {"careerGoals", ""},
              {"employmentHistory", Json::array()}};
}

// Decides whether a profile field counts toward readiness: a non-empty string or array, or a
// number above zero. A yearsOfExperience of 0, and any boolean, object or null, counts as
// unfilled.
bool filled(const Json& v) {
  if (v.is_string()) return !v.get<std::string>().empty();
  if (v.is_array()) return !v.empty();
  if (v.is_number()) return v.get<double>() > 0;
  return false;
}

// Readiness grows with the profile's filled fields.
Json readiness_of(const Json& dna) {
  // The nine counted fields; headline and employmentHistory are left out, so filling them never
  // changes readiness.
  static const char* kCounted[] = {"fullName",           "currentDesignation", "yearsOfExperience",
                                   "currentCompany",     "currentLocation",    "technicalSkills",
                                   "preferredJobTitles", "preferredLocations", "careerGoals"};
  int have = 0;
  for (const char* name : kCounted) have += dna.contains(name) && filled(dna[name]) ? 1 : 0;
  // Integer division truncates. For example, 5 filled fields give 500 / 9 = 55 percent.
  int percent = have * 100 / 9;
  // Maps 0 to 100 percent onto a score from 30 to 90. For example, 55 percent gives 30 + 330 / 10
  // = 63, which is "Building momentum"; all nine fields give 90, "Interview ready"; none gives 30,
  // "Getting started".
  int score = 30 + percent * 6 / 10;
  const char* label = score >= 75 ? "Interview ready" : score >= 50 ? "Building momentum" : "Getting started";
  return Json{{"completenessPercent", percent}, {"careerReadinessScore", score}, {"readinessLabel", label}};
}

// The caller must hold state.mutex. The stored DNA is copied, so the readiness is computed from
// the same values that are returned.
Json dna_reply_locked(State& state, const std::string& email) {
  auto it = state.career_dna.find(email);
  Json dna = it != state.career_dna.end() ? it->second : empty_dna();
  return Json{{"dna", dna}, {"readiness", readiness_of(dna)}};
}

// Counts the applications whose stage is in the given list. An application without a stage reads
// as "" and matches nothing; because it has only one stage, each application adds at most one.
int count_stages(const std::vector<Json>& apps, std::initializer_list<std::string_view> stages) {
  int n = 0;
  for (const auto& a : apps)
    for (auto s : stages) n += a.value("stage", "") == s ? 1 : 0;
  return n;
}

// The insights of an account: from its DNA, applications, last resume analysis and what the pages
// keep in the context store (mock reports and the roadmap).
Json analytics_locked(State& state, const std::string& email) {
  // An account without a DNA record is scored as the empty profile, so its readiness is the floor
  // of 30.
  Json dna = state.career_dna.count(email) ? state.career_dna[email] : empty_dna();
  Json readiness = readiness_of(dna);
  const auto& apps = state.applications[email];
  // Keeps a const reference to the context store, which is why the lookups below use at() after a
  // count() check.
  const auto& context = state.career_context[email];

  // The mock reports are whatever the pages last stored under this key. Entries that are not
  // objects, or whose overallScore is not a number, are skipped, so they add to neither the count
  // nor the average.
  Json reports = context.count("career:reports") ? context.at("career:reports") : Json::array();
  int mock_count = 0;
  double score_sum = 0;
  if (reports.is_array())
    for (const auto& r : reports)
      if (r.is_object() && r.contains("overallScore") && r["overallScore"].is_number()) {
        ++mock_count;
        score_sum += r["overallScore"].get<double>();
      }
  // Rounds the mean to one decimal. For example, scores 7 and 8.5 give 7.75, then 77.5, which
  // rounds to 78, giving 7.8. With no usable reports the average is null rather than 0.
  Json average = mock_count ? Json(std::round(score_sum / mock_count * 10) / 10) : Json(nullptr);

  int roadmap_total = 0, roadmap_done = 0;
  // The roadmap counts come from the lengths of two arrays in the stored roadmap. A missing
  // roadmap, or one that is not an object, leaves both at 0.
  if (context.count("career:roadmap") && context.at("career:roadmap").is_object()) {
    const Json& roadmap = context.at("career:roadmap");
    if (roadmap.contains("learningPaths") && roadmap["learningPaths"].is_array())
      roadmap_total = static_cast<int>(roadmap["learningPaths"].size());
    if (roadmap.contains("completedTopicIds") && roadmap["completedTopicIds"].is_array())
      roadmap_done = static_cast<int>(roadmap["completedTopicIds"].size());
  }

  // These scores are null until a resume analysis has stored an entry for this account.
  auto resume = state.resume_scores.find(email);
  Json resume_score = resume != state.resume_scores.end() ? resume->second["overallScore"] : Json(nullptr);
  Json ats_score = resume != state.resume_scores.end() ? resume->second["atsCompatibilityScore"] : Json(nullptr);

  // The actions are checked in a fixed order, and each gap adds one sentence. An account with
  // nothing yet gets all four.
  Json actions = Json::array();
  if (readiness["completenessPercent"].get<int>() < 100) actions.push_back("Complete your Career DNA profile.");
  if (resume_score.is_null()) actions.push_back("Run Resume Intelligence on your latest resume.");
  if (apps.empty()) actions.push_back("Track the jobs you apply to on the Applications page.");
  if (mock_count == 0) actions.push_back("Take an AI mock interview and generate its report.");

  return Json{{"careerReadinessScore", readiness["careerReadinessScore"]},
              {"profileCompleteness", readiness["completenessPercent"]},
              {"resumeReadinessScore", resume_score},
              {"atsCompatibilityScore", ats_score},
              {"opportunitySummary",
               {{"jobsShortlisted", count_stages(apps, {"SAVED", "PREPARING"})},
                {"applicationsSubmitted",
                 count_stages(apps, {"APPLIED", "SCREENING", "INTERVIEW", "OFFER", "ACCEPTED", "REJECTED"})},
                {"activePipelineCount", count_stages(apps, {"APPLIED", "SCREENING", "INTERVIEW", "OFFER"})},
                {"interviewsScheduledOrCompleted", count_stages(apps, {"INTERVIEW", "OFFER", "ACCEPTED"})},
                {"offersReceived", count_stages(apps, {"OFFER", "ACCEPTED"})}}},
              {"interviewPerformance", {{"mockInterviewsCompleted", mock_count}, {"averageScoreOutOf10", average}}},
              {"skillsSummary",
               {{"technicalSkillsCount", dna["technicalSkills"].is_array() ? dna["technicalSkills"].size() : 0},
                {"roadmapCompletedItems", roadmap_done},
                {"roadmapTotalItems", roadmap_total}}},
              {"readinessLabel", readiness["readinessLabel"]},
              {"nextHighImpactActions", actions}};
}

// Copies the application members a request sets, as sent.
void apply_fields(Json& app, const Json& body) {
  // Only these five members are copied, and only when they are strings; id is never taken from the
  // body, so an update cannot rename a record.
  for (const char* name : {"company", "jobTitle", "location", "jobUrl", "notes"})
    if (body.contains(name) && body[name].is_string()) app[name] = body[name];
  // The stage is copied whatever its type, so both callers check it with is_stage before calling.
  if (body.contains("stage")) app["stage"] = body["stage"];
}

void register_records(Router& router) {
  State& state = router.state();

  router.endpoint(api::endpoints::kCareerDnaGet, [&state](Call& call, httplib::Response& res) {
    std::lock_guard lock(state.mutex);
    reply_json(res, 200, dna_reply_locked(state, *call.email));
  });

  // Saving merges the members sent into the stored record.
  router.endpoint(api::endpoints::kCareerDnaPut, [&state](Call& call, httplib::Response& res) {
    // The payload must be an object under "dna"; anything else is rejected before the lock is
    // taken.
    if (!call.body.is_object() || !call.body.contains("dna") || !call.body["dna"].is_object())
      return reply_error(res, 400, "dna is required.");
    std::lock_guard lock(state.mutex);
    // A first save starts from the empty profile, so fields that were not sent still appear with
    // their defaults.
    auto [it, inserted] = state.career_dna.try_emplace(*call.email, empty_dna());
    // Each sent member replaces the stored one whole. Arrays are replaced, not appended to, and
    // names outside the profile are stored too.
    for (const auto& [name, value] : call.body["dna"].items()) it->second[name] = value;
    reply_json(res, 200, dna_reply_locked(state, *call.email));
  });

  router.endpoint(api::endpoints::kCareerAnalytics, [&state](Call& call, httplib::Response& res) {
    std::lock_guard lock(state.mutex);
    reply_json(res, 200, analytics_locked(state, *call.email));
  });

  router.endpoint(api::endpoints::kCareerApplicationsGet, [&state](Call& call, httplib::Response& res) {
    std::lock_guard lock(state.mutex);
    reply_json(res, 200, Json{{"applications", state.applications[*call.email]}});
  });

  router.endpoint(api::endpoints::kCareerApplicationsPost, [&state](Call& call, httplib::Response& res) {
    const Json& body = call.body;
    // Validation happens before the lock, so a rejected request never touches state or uses up a
    // serial.
    if (text_or(body, "company", "").empty() || text_or(body, "jobTitle", "").empty())
      return reply_error(res, 400, "Company and job title are required.");
    if (body.contains("stage") && !is_stage(body["stage"])) return reply_error(res, 400, "Unknown stage.");
    std::lock_guard lock(state.mutex);
    // The id comes from the shared state.next_serial, which makes it unique across accounts, for
    // example "app-12". A new record starts with every member empty and the stage SAVED.
    Json app{{"id", fmt::format("app-{}", state.next_serial++)},
             {"company", ""},
             {"jobTitle", ""},
             {"location", ""},
             {"jobUrl", ""},
             {"notes", ""},
             {"stage", "SAVED"}};
    apply_fields(app, body);
    state.applications[*call.email].push_back(app);
    reply_json(res, 200, Json{{"application", app}});
  });

  router.endpoint(api::endpoints::kCareerApplicationsPut, [&state](Call& call, httplib::Response& res) {
    const Json& body = call.body;
    std::string id = text_or(body, "id", "");
    if (id.empty()) return reply_error(res, 400, "id is required.");
    if (body.contains("stage") && !is_stage(body["stage"])) return reply_error(res, 400, "Unknown stage.");
    std::lock_guard lock(state.mutex);
    // Updates the first record of this account whose id matches. Records of other accounts are
    // never searched, so another account's id gets a 404.
    for (auto& app : state.applications[*call.email]) {
      if (app["id"] != id) continue;
      apply_fields(app, body);
      return reply_json(res, 200, Json{{"application", app}});
    }
    reply_error(res, 404, "Application not found.");
  });

  router.endpoint(api::endpoints::kCareerApplicationsDelete, [&state](Call& call, httplib::Response& res) {
    // A missing query parameter reads as an empty string and is rejected with 400.
    std::string id = call.request.get_param_value("id");
    if (id.empty()) return reply_error(res, 400, "id is required.");
    std::lock_guard lock(state.mutex);
    auto& apps = state.applications[*call.email];
    auto it = std::find_if(apps.begin(), apps.end(), [&](const Json& a) { return a["id"] == id; });
    if (it == apps.end()) return reply_error(res, 404, "Application not found.");
    apps.erase(it);
    reply_json(res, 200, Json{{"ok", true}, {"id", id}});
  });
}

}  // namespace

// The caller must hold state.mutex. Only the headline, the skills and an empty employment history
// are written; the other profile fields keep what the account saved.
void update_dna_from_resume_locked(State& state, const std::string& email, const std::string& resume) {
  auto [it, inserted] = state.career_dna.try_emplace(email, empty_dna());
  Json& dna = it->second;
  auto lines = lines_of(resume);
  // The headline becomes the first line of the resume text.
  if (!lines.empty()) dna["headline"] = lines.front();
  Json skills = Json::array();
  for (const auto& skill : skills_in(resume)) skills.push_back({{"name", skill}, {"proficiency", "Intermediate"}});
  // Skills are replaced only when some are found, so a resume with none keeps the saved list. Each
  // skill found gets the same fixed proficiency.
  if (!skills.empty()) dna["technicalSkills"] = skills;
  // A history that is already a non-empty array is kept as it is.
  if (!dna["employmentHistory"].is_array() || dna["employmentHistory"].empty())
    dna["employmentHistory"] = Json::array({{{"role", "Software Engineer"}, {"company", "Example Corp"}}});
}

void register_career_routes(Router& router) {
  State& state = router.state();
  register_records(router);
  register_career_replies(router);

  router.endpoint(api::endpoints::kCareerContextGet, [&state](Call& call, httplib::Response& res) {
    // has_param separates an absent key, which gets 400, from an empty key, which is looked up
    // like any other.
    if (!call.request.has_param("key")) return reply_error(res, 400, "key is required.");
    std::string key = call.request.get_param_value("key");
    std::lock_guard lock(state.mutex);
    const auto& store = state.career_context[*call.email];
    auto it = store.find(key);
    // An unknown key still answers 200, with null data.
    reply_json(res, 200, Json{{"key", key}, {"data", it != store.end() ? it->second : Json(nullptr)}});
  });

  // Analytics reads the values stored here under "career:reports" and "career:roadmap".
  router.endpoint(api::endpoints::kCareerContextPost, [&state](Call& call, httplib::Response& res) {
    if (!call.body.is_object() || !call.body.contains("key") || !call.body["key"].is_string())
      return reply_error(res, 400, "key is required.");
    std::lock_guard lock(state.mutex);
    // Overwrites the whole value under the key. When "data" is missing, null is stored.
    state.career_context[*call.email][call.body["key"].get<std::string>()] = call.body.value("data", Json(nullptr));
    reply_json(res, 200, Json{{"ok", true}});
  });

  // The articles are fixed and read no state, so this handler takes no lock.
  router.endpoint(api::endpoints::kSupportGet, [](Call&, httplib::Response& res) {
    reply_json(
        res, 200,
        Json{{"articles",
              Json::array(
                  {{{"id", "connect-account"},
                    {"title", "Connecting your account"},
                    {"body", "Open the Account page and choose Continue with Google or sign in with email."}},
                   {{"id", "audio-setup"},
                    {"title", "Setting up audio"},
                    {"content", "Pick the speaker the interview plays through, then the microphone you speak into."}},
                   {{"id", "screen-share"},
                    {"title", "Staying private in screen shares"},
                    {"body", "Share a single window instead of the entire screen."}}})}});
  });

  router.endpoint(api::endpoints::kSupportPost, [](Call& call, httplib::Response& res) {
    std::string message =
        call.body.is_object() && call.body["message"].is_string() ? call.body["message"].get<std::string>() : "";
    if (message.empty()) return reply_error(res, 400, "message is required.");
    // Only a value equal to true escalates; an absent flag gives the self-help reply. Either way,
    // the message is quoted back in the reply.
    bool escalate = call.body.is_object() && call.body.value("escalate", false) == true;
    std::string reply =
        escalate ? fmt::format("Thanks, the Orvane team received your message: \"{}\".", message)
                 : fmt::format("Here is what usually helps with \"{}\": check the Support articles above.", message);
    reply_json(res, 200, Json{{"reply", reply}, {"escalated", escalate}});
  });
}

}  // namespace orvane::standin
