/*
 * Declares each service call as a constexpr Endpoint record holding its method, its path, whether
 * the bearer token is sent and a short label for its reply, then gathers them all in kAll so code
 * can walk the whole set. The records are plain data with no behaviour of their own. Several paths
 * appear more than once under different methods, so a call is told apart by method and path
 * together, never by path alone.
 */
#pragma once
// Every call the app makes to the Orvane service, in one table. The client code names its paths
// through these constants and the stand-in service registers its routes from the same table, so the
// two can't drift apart.
#include <array>
#include <string_view>

namespace orvane::api {

// The four verbs the table uses; each Endpoint names exactly one.
enum class Method { Get, Post, Put, Delete };

struct Endpoint {
  Method method;
  // Relative to the service's base URL; it views a string literal, so it stays valid for the whole
  // program.
  std::string_view path;
  bool token;              // sent with "Authorization: Bearer {token}"
  // A label naming the reply's shape; "ignored" marks calls whose reply body is not used.
  std::string_view reply;  // the reply record the caller relies on
};

namespace endpoints {

// The four sign-in calls send no token; login and register expect the same PasswordAuth reply.
inline constexpr Endpoint kAuthStart{Method::Post, "/api/desktop/auth/start", false, "LinkStart"};
inline constexpr Endpoint kAuthPoll{Method::Post, "/api/desktop/auth/poll", false, "Poll"};
inline constexpr Endpoint kAuthLogin{Method::Post, "/api/desktop/auth/login", false, "PasswordAuth"};
inline constexpr Endpoint kAuthRegister{Method::Post, "/api/desktop/auth/register", false, "PasswordAuth"};
// Logout is the only auth call that sends the token.
inline constexpr Endpoint kAuthLogout{Method::Post, "/api/desktop/auth/logout", true, "ignored"};
inline constexpr Endpoint kMe{Method::Get, "/api/desktop/me", true, "a JSON object"};
// Sent without a token, like the sign-in calls.
inline constexpr Endpoint kLatest{Method::Get, "/api/desktop/latest", false, "Latest"};
inline constexpr Endpoint kTranscribe{Method::Post, "/api/live/transcribe", true, "Resp"};
inline constexpr Endpoint kLiveAnswer{Method::Post, "/api/live/answer", true, "AiResponse"};
// Same path as kLiveAnswer, but a GET with no token and an ignored reply; only the method
// separates the two.
inline constexpr Endpoint kLiveAnswerWarmUp{Method::Get, "/api/live/answer", false, "ignored"};
inline constexpr Endpoint kLiveScreen{Method::Post, "/api/live/screen", true, "AiResponse"};
inline constexpr Endpoint kPracticeProfile{Method::Post, "/api/practice/profile", true, "profile object"};
inline constexpr Endpoint kPracticeQuestions{Method::Post, "/api/practice/questions", true, "AiResponse"};
inline constexpr Endpoint kPracticeFeedback{Method::Post, "/api/practice/feedback", true, "feedback object"};
// Context is read with GET and written with POST on one path; the write's reply is ignored.
inline constexpr Endpoint kCareerContextGet{Method::Get, "/api/career/context", true, "{data}"};
inline constexpr Endpoint kCareerContextPost{Method::Post, "/api/career/context", true, "ignored"};
inline constexpr Endpoint kSupportGet{Method::Get, "/api/support", true, "{articles}"};
inline constexpr Endpoint kSupportPost{Method::Post, "/api/support", true, "{reply}"};
inline constexpr Endpoint kCareerResumeAnalyze{Method::Post, "/api/career/resume/analyze", true, "resume analysis"};
inline constexpr Endpoint kCareerResumeExport{Method::Post, "/api/career/resume/export", true, "file bytes"};
inline constexpr Endpoint kCareerDnaGet{Method::Get, "/api/career/dna", true, "{dna, readiness}"};
// The PUT expects the same {dna, readiness} reply as the GET.
inline constexpr Endpoint kCareerDnaPut{Method::Put, "/api/career/dna", true, "{dna, readiness}"};
inline constexpr Endpoint kCareerAnalytics{Method::Get, "/api/career/analytics", true, "insights"};
inline constexpr Endpoint kCareerOpportunities{Method::Get, "/api/career/opportunities", true, "{opportunities}"};
inline constexpr Endpoint kCareerJobsAnalyze{Method::Post, "/api/career/jobs/analyze", true, "match analysis"};
// GET, POST, PUT and DELETE share this path; POST and PUT both expect {application}.
inline constexpr Endpoint kCareerApplicationsGet{Method::Get, "/api/career/applications", true, "{applications}"};
inline constexpr Endpoint kCareerApplicationsPost{Method::Post, "/api/career/applications", true, "{application}"};
inline constexpr Endpoint kCareerApplicationsPut{Method::Put, "/api/career/applications", true, "{application}"};
inline constexpr Endpoint kCareerApplicationsDelete{Method::Delete, "/api/career/applications", true, "{ok}"};
inline constexpr Endpoint kCareerMockTurn{Method::Post, "/api/career/mock/turn", true, "mock turn"};
inline constexpr Endpoint kCareerReportsEvaluate{Method::Post, "/api/career/reports/evaluate", true, "evaluation"};
inline constexpr Endpoint kCareerAssistantCoding{Method::Post, "/api/career/assistants/coding", true, "solution"};
inline constexpr Endpoint kCareerAssistantSql{Method::Post, "/api/career/assistants/sql", true, "query"};
inline constexpr Endpoint kCareerAssistantSystemDesign{Method::Post, "/api/career/assistants/system-design", true,
                                                       "design"};
inline constexpr Endpoint kCareerRoadmapGenerate{Method::Post, "/api/career/roadmap/generate", true, "roadmap"};

// The element type and size are deduced from the initializers, giving std::array<Endpoint, 35>
// with every constant above once; a new constant left out of this list is missing from anything
// that walks kAll.
inline constexpr std::array kAll{
    kAuthStart,
    kAuthPoll,
    kAuthLogin,
    kAuthRegister,
    kAuthLogout,
    kMe,
    kLatest,
    kTranscribe,
    kLiveAnswer,
    kLiveAnswerWarmUp,
    kLiveScreen,
    kPracticeProfile,
    kPracticeQuestions,
    kPracticeFeedback,
    kCareerContextGet,
    kCareerContextPost,
    kSupportGet,
    kSupportPost,
    kCareerResumeAnalyze,
    kCareerResumeExport,
    kCareerDnaGet,
    kCareerDnaPut,
    kCareerAnalytics,
    kCareerOpportunities,
    kCareerJobsAnalyze,
    kCareerApplicationsGet,
    kCareerApplicationsPost,
    kCareerApplicationsPut,
    kCareerApplicationsDelete,
    kCareerMockTurn,
    kCareerReportsEvaluate,
    kCareerAssistantCoding,
    kCareerAssistantSql,
    kCareerAssistantSystemDesign,
    kCareerRoadmapGenerate,
};

// The web site's download page, relative to the base URL (not an API call).
inline constexpr std::string_view kDownloadPage = "/download";

}  // namespace endpoints
}  // namespace orvane::api
