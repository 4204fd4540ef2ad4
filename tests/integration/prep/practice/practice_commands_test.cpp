// Jobs and practice as the pages use them: through the dispatcher, on a real database file, with
// the stand-in service and a live session controller whose transcription pipeline is a double.
#include <gtest/gtest.h>

#include <thread>

#include "api/api_error.h"
#include "account/account_commands.h"
#include "prep/jobs/jobs_commands.h"
#include "prep/practice/practice_commands.h"
#include "recording_opener.h"
#include "session/session_controller.h"
#include "standin_process.h"
#include "storage/database.h"
#include "session/sessions_store.h"
#include "support/command_fixture.h"
#include "support/fake_pipeline.h"

namespace orvane {
namespace {

constexpr std::string_view kQuestionsPath = "/api/practice/questions";
constexpr std::string_view kFeedbackPath = "/api/practice/feedback";

// Wires a real database file, the app account, a session controller over the scripted pipeline,
// and the practice service into the dispatcher. Only the jobs and practice commands are
// registered, so signing in goes through `account` directly.
class PracticeCommands : public test::CommandFixture {
 protected:
  PracticeCommands() : db(*storage::open_database(dir / "orvane.db")) {
    account = prep::make_app_account(state.settings, events, platform::make_test_file_store(dir / "data"),
                                     std::make_shared<test::RecordingOpener>());
    // Members are built in declaration order, so `pipeline` already exists for prepare() here.
    // `practice_service` is still empty at this point, which is why on_ended checks it before use.
    controller = std::make_shared<session::SessionController>(session::SessionControllerDeps{
        .database = *db,
        .events = events,
        .settings = state.settings,
        .prepare_pipeline = pipeline.prepare(),
        .show_windows =
            [this](session::SessionMode) {
              // Lets a test act while the session is running but before start returns, for example
              // by ending it at once.
              if (while_windows_show) while_windows_show();
            },
        .on_ended =
            [this](const session::SessionSnapshot& ended) {
              // Routes every session end to the practice service. Because of this, a recording
              // ended by the controller itself, not by practice_record_stop, still becomes the
              // answer.
              if (practice_service) practice_service->on_session_ended(ended);
            },
    });
    // Built last, because it needs the account and the controller. It shares the same settings,
    // database and event sink, so a settings change made in a test reaches every part.
    practice_service =
        std::make_shared<prep::PracticeService>(prep::PracticeDeps{*db, state.settings, account, controller, &events});
    prep::register_jobs_commands(dispatcher, *db);
    // The dispatcher's handlers keep practice_service, and through it the controller. That is why
    // the destructor ends the session itself.
    prep::register_practice_commands(dispatcher, *db, practice_service);
  }
  // The controller outlives this fixture inside the dispatcher's handlers: leave no pipeline
  // pointing at the script.
  ~PracticeCommands() override { (void)controller->end(/*discard=*/true); }

  void SetUp() override {
    ASSERT_TRUE(standin.ok());
    // After the reset, requests_to sees only this test's calls; the count in the clamped-count
    // test starts from zero.
    standin.reset();
    auto s = state.settings.snapshot();
    s.apiBaseUrl = standin.url();
    ASSERT_TRUE(state.settings.save(s));
    ASSERT_TRUE(account->register_account("Ada", "ada@example.com", "lovelace1", true));
  }

  // Expects success and returns the reply. A failure gives a null Json, so the test carries on and
  // reports its later checks as well.
  Json ok(const std::string& name, Json args = Json::object()) {
    auto reply = call(name, std::move(args));
    EXPECT_TRUE(reply) << name << ": " << reply.error();
    return reply ? *reply : Json();
  }
  // Expects a refusal and returns its message. The streamed text is evaluated only when the
  // expectation fails, that is when `reply` holds a value, so the dereference there always finds
  // one. A success returns "", so the caller's comparison fails visibly.
  std::string refused(const std::string& name, Json args = Json::object()) {
    auto reply = call(name, std::move(args));
    EXPECT_FALSE(reply) << name << " succeeded with " << reply->dump();
    return reply ? "" : reply.error();
  }

  // A null id asks for a new job. The fixed description "Build APIs." shows up later in the
  // questions request body.
  Json save_job(const std::string& title, const std::string& company = "Acme") {
    return ok("save_job", {{"id", nullptr}, {"title", title}, {"company", company}, {"description", "Build APIs."}});
  }
  // A practice of `count` questions for a new job; returns {sessionId, items}.
  Json practice(int count = 2, const std::string& company = "Acme") {
    // Each call saves a new job, so repeated calls in one test create several jobs. The reply
    // carries sessionId and the stored items.
    Json job = save_job("Backend Engineer", company);
    return ok("create_practice",
              {{"jobId", job["id"]}, {"focus", "technical"}, {"difficulty", "hard"}, {"count", count}});
  }

  test::StandinProcess standin;
  std::shared_ptr<storage::Database> db;
  // The scripted pipeline: tests set inside_shutdown to write transcript segments, and
  // prepare_error to make a start fail. `launched` holds the ids of the sessions it has started.
  test::PipelineScript pipeline;
  std::shared_ptr<prep::Account> account;
  std::shared_ptr<session::SessionController> controller;
  std::shared_ptr<prep::PracticeService> practice_service;
  std::function<void()> while_windows_show;  // runs inside a start, once the session is running
};

// Titles are checked after trimming: 201 characters is refused, 200 is accepted, and "   " becomes
// empty and is refused. The description limit is checked before trimming: 15000 'd' plus two
// spaces (15002) is refused, while exactly 15000 is accepted.
TEST_F(PracticeCommands, JobsAreCheckedTrimmedAndListedMostRecentlyUpdatedFirst) {
  struct Case {
    std::string title;
    std::string description;
    std::string message;
  };
  const std::vector<Case> refusals{
      {std::string(201, 'x'), "", "Give the job a title (up to 200 characters)."},
      {"   ", "", "Give the job a title (up to 200 characters)."},
      // The limit counts the description as sent, trailing spaces included.
      {"Engineer", std::string(15000, 'd') + "  ", "The job description is longer than 15,000 characters."},
  };
  for (const auto& c : refusals) {
    EXPECT_EQ(refused("save_job", {{"title", c.title}, {"company", ""}, {"description", c.description}}), c.message);
  }

  // All three fields are stored with their outer spaces removed.
  Json first = ok("save_job", {{"title", "  Data Engineer  "}, {"company", " Initech "}, {"description", " ETL "}});
  EXPECT_EQ(first["title"], "Data Engineer");
  EXPECT_EQ(first["company"], "Initech");
  EXPECT_EQ(first["description"], "ETL");
  std::string title200(200, 't');
  Json second = ok("save_job", {{"title", title200}, {"company", ""}, {"description", std::string(15000, 'd')}});
  // The pause keeps the rename's update time distinct from the second save's. The listing orders
  // by update time, so the renamed job, although created first, comes ahead of the second one.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  Json renamed =
      ok("save_job",
         {{"id", first["id"]}, {"title", "Staff Data Engineer"}, {"company", "Initech"}, {"description", "ETL"}});
  // Saving with an existing id updates that job in place instead of adding one.
  EXPECT_EQ(renamed["id"], first["id"]);

  Json jobs = ok("list_jobs");
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0]["title"], "Staff Data Engineer");
  EXPECT_EQ(jobs[1]["id"], second["id"]);

  // delete_job replies null, and the listing then holds one job.
  EXPECT_TRUE(ok("delete_job", {{"id", second["id"]}}).is_null());
  EXPECT_EQ(ok("list_jobs").size(), 1u);
}

// The requested count is clamped before it is sent: 0 becomes 1, 25 becomes 10, and 3 stays 3.
// Each create sends exactly one questions request and stores every returned item, at positions 0
// to n-1.
TEST_F(PracticeCommands, PracticeAsksForTheClampedCountAndStoresEveryQuestion) {
  std::size_t sent_before = 0;
  for (auto [asked, sent] : {std::pair{0, 1}, {25, 10}, {3, 3}}) {
    SCOPED_TRACE(asked);
    Json created = practice(asked);
    auto requests = standin.requests_to(kQuestionsPath);
    ASSERT_EQ(requests.size(), ++sent_before);
    EXPECT_EQ(Json::parse(requests.back()["body"].get<std::string>())["count"], sent);
    ASSERT_EQ(created["items"].size(), static_cast<std::size_t>(sent));
    EXPECT_EQ(created["items"][sent - 1]["position"], sent - 1);
    // get_practice returns exactly the items that create_practice returned.
    EXPECT_EQ(ok("get_practice", {{"sessionId", created["sessionId"]}}), created["items"]);
  }
}

// A blank custom instruction and an empty company both go out as null. candidateSummary is null
// because no profile was extracted in this test.
TEST_F(PracticeCommands, QuestionRequestCarriesTheJobAndTheSettings) {
  auto s = state.settings.snapshot();
  s.customInstructions = "  ";
  ASSERT_TRUE(state.settings.save(s));
  practice(2, /*company=*/"");
  Json body = Json::parse(standin.requests_to(kQuestionsPath)[0]["body"].get<std::string>());
  EXPECT_EQ(body, (Json{{"jobTitle", "Backend Engineer"},
                        {"company", nullptr},
                        {"jobDescription", "Build APIs."},
                        {"candidateSummary", nullptr},
                        {"focus", "technical"},
                        {"difficulty", "hard"},
                        {"count", 2},
                        {"customInstructions", nullptr}}));
  // With no company, the stored title is the job title alone. The delete test shows "title at
  // company" when a company is given.
  Json sessions = ok("list_practice");
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0]["title"], "Backend Engineer");
}

// An unknown job id is refused with a message. A 200 reply whose `questions` is a string, not a
// list, makes create_practice fail. Neither case leaves a practice session stored.
TEST_F(PracticeCommands, PracticeRefusalsStoreNothing) {
  EXPECT_EQ(refused("create_practice", {{"jobId", "nope"}, {"focus", "mixed"}, {"difficulty", "easy"}, {"count", 1}}),
            "Choose a job to practise for.");
  Json job = save_job("Backend Engineer");
  Json args{{"jobId", job["id"]}, {"focus", "mixed"}, {"difficulty", "easy"}, {"count", 1}};
  standin.fault({{"path", kQuestionsPath}, {"status", 200}, {"body", {{"result", {{"questions", "none"}}}}}});
  EXPECT_FALSE(call("create_practice", args));
  EXPECT_TRUE(ok("list_practice").empty());
}

// Walks one practice through typed answers, scored and unscored feedback, the list summary, and
// clearing an answer.
TEST_F(PracticeCommands, AnswersFeedbackAndTheSummaryCounts) {
  Json created = practice(2);
  std::string first = created["items"][0]["id"];
  std::string second = created["items"][1]["id"];

  // Feedback needs a stored answer. 8001 characters is over the 8000 limit, and an unknown item id
  // is refused with its own message.
  EXPECT_EQ(refused("practice_feedback", {{"itemId", first}}), "Record or type an answer first.");
  EXPECT_EQ(refused("save_practice_answer", {{"itemId", first}, {"answer", std::string(8001, 'a')}}),
            "The answer is longer than 8,000 characters.");
  EXPECT_EQ(refused("save_practice_answer", {{"itemId", "nope"}, {"answer", "x"}}), "Practice question not found");

  // The answer is stored trimmed, and that trimmed text is what the feedback request carries.
  Json answered = ok("save_practice_answer", {{"itemId", first}, {"answer", "  I designed the backend service  "}});
  EXPECT_EQ(answered["answer"], "I designed the backend service");
  Json scored = ok("practice_feedback", {{"itemId", first}});
  ASSERT_TRUE(scored["score"].is_number());
  // The reply's top-level score mirrors the score field inside the stored feedback.
  EXPECT_EQ(scored["feedback"]["score"], scored["score"]);
  Json sent = Json::parse(standin.requests_to(kFeedbackPath)[0]["body"].get<std::string>());
  // jobTitle joins title and company with " at ". candidateFacts is an empty array because no
  // facts were saved.
  EXPECT_EQ(sent["jobTitle"], "Backend Engineer at Acme");
  EXPECT_EQ(sent["answer"], "I designed the backend service");
  EXPECT_EQ(sent["answerStyle"], "concise");
  EXPECT_EQ(sent["candidateFacts"], Json::array());

  // A reply without a score stores 0.
  standin.fault({{"path", kFeedbackPath}, {"status", 200}, {"body", {{"summary", "Fine."}}}});
  ok("save_practice_answer", {{"itemId", second}, {"answer", "Something"}});
  Json unscored = ok("practice_feedback", {{"itemId", second}});
  EXPECT_EQ(unscored["score"], 0.0);
  EXPECT_EQ(unscored["feedback"], (Json{{"summary", "Fine."}}));

  Json summary = ok("list_practice")[0];
  EXPECT_EQ(summary["itemCount"], 2);
  EXPECT_EQ(summary["answeredCount"], 2);
  // The average is taken over answered items, so the unscored 0 halves it: (score + 0) / 2.
  EXPECT_DOUBLE_EQ(summary["averageScore"].get<double>(), scored["score"].get<double>() / 2);

  // A changed answer discards the feedback; an empty one counts as unanswered.
  Json cleared = ok("save_practice_answer", {{"itemId", second}, {"answer", "   "}});
  EXPECT_TRUE(cleared["answer"].is_null());
  EXPECT_TRUE(cleared["feedback"].is_null());
  EXPECT_TRUE(cleared["score"].is_null());
  summary = ok("list_practice")[0];
  EXPECT_EQ(summary["answeredCount"], 1);
  EXPECT_EQ(summary["averageScore"], scored["score"]);
}

// Deleting the job leaves its practice with a null jobId and the "title at company" title it was
// given at creation. Deleting the practice removes its items, so an item lookup then fails.
TEST_F(PracticeCommands, DeletingTheJobKeepsItsPracticeAndDeletingPracticeRemovesItsItems) {
  Json created = practice(1);
  Json job = ok("list_jobs")[0];
  ok("delete_job", {{"id", job["id"]}});
  Json sessions = ok("list_practice");
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_TRUE(sessions[0]["jobId"].is_null());
  EXPECT_EQ(sessions[0]["title"], "Backend Engineer at Acme");

  ok("delete_practice", {{"sessionId", created["sessionId"]}});
  EXPECT_TRUE(ok("list_practice").empty());
  EXPECT_EQ(refused("practice_feedback", {{"itemId", created["items"][0]["id"]}}), "Practice question not found");
}

TEST_F(PracticeCommands, RefusedTokenSignsOutAndLaterCallsAskForSignIn) {
  Json job = save_job("Backend Engineer");
  Json args{{"jobId", job["id"]}, {"focus", "mixed"}, {"difficulty", "easy"}, {"count", 1}};
  standin.reset();  // the stand-in forgets the token
  EXPECT_EQ(refused("create_practice", args), api::kSessionEndedMessage);
  auto seen = events_seen();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), (std::pair<std::string, Json>{"account-changed", {{"status", "signedOut"}}}));
  EXPECT_EQ(refused("create_practice", args), prep::kNoSignInMessage);
  EXPECT_TRUE(standin.requests_to(kQuestionsPath).size() == 1u);
}

// The segments are written while the pipeline shuts down, under the id of the session it launched.
// The answer joins only the microphone segments, in order and separated by a space, so "Tell me
// more" from systemAudio is left out.
TEST_F(PracticeCommands, SpokenAnswerIsTheMicrophoneTranscript) {
  Json created = practice(1);
  std::string item = created["items"][0]["id"];
  pipeline.inside_shutdown = [&] {
    const std::string& id = pipeline.launched.back();
    ASSERT_TRUE(storage::insert_segment(*db, {"s1", id, "microphone", 0, 900, "I led", {}, {}, 1}));
    ASSERT_TRUE(storage::insert_segment(*db, {"s2", id, "systemAudio", 500, 1200, "Tell me more", {}, {}, 2}));
    ASSERT_TRUE(storage::insert_segment(*db, {"s3", id, "microphone", 1000, 2000, "the migration.", {}, {}, 3}));
  };

  // A stop with no recording is refused, both before the start and after the stop.
  EXPECT_EQ(refused("practice_record_stop"), "Not recording an answer.");
  EXPECT_TRUE(ok("practice_record_start", {{"itemId", item}}).is_null());
  // practice_record_start runs the shared controller in Practice mode.
  EXPECT_EQ(controller->snapshot().session.mode, session::SessionMode::Practice);
  Json answered = ok("practice_record_stop");
  EXPECT_EQ(answered["answer"], "I led the migration.");
  EXPECT_EQ(refused("practice_record_stop"), "Not recording an answer.");

  // Silence stores no answer, and feedback then asks for one.
  pipeline.inside_shutdown = nullptr;
  ok("practice_record_start", {{"itemId", item}});
  EXPECT_TRUE(ok("practice_record_stop")["answer"].is_null());
  EXPECT_EQ(refused("practice_feedback", {{"itemId", item}}), "Record or type an answer first.");
}

// Ends the recording through the controller instead of practice_record_stop. In both the
// discarding and the non-discarding case, the answer is still taken from the transcript and
// announced.
TEST_F(PracticeCommands, RecordingEndedWithoutStopStillBecomesTheAnswer) {
  Json created = practice(1);
  std::string item = created["items"][0]["id"];
  // What the microphone heard is stored by the time the pipeline has shut down, with or without
  // discarding what was still queued.
  pipeline.inside_shutdown = [&] {
    const std::string& id = pipeline.launched.back();
    ASSERT_TRUE(storage::insert_segment(*db, {"m-" + id, id, "microphone", 0, 900, "I owned it.", {}, {}, 1}));
  };
  // The copilot's End, the live page's End and the end shortcut end without discarding; closing
  // the app discards what is still queued.
  for (bool discard : {false, true}) {
    SCOPED_TRACE(discard);
    // Resetting to a typed answer on each pass shows that the recording replaced it in both cases.
    ok("save_practice_answer", {{"itemId", item}, {"answer", "typed before"}});
    ok("practice_record_start", {{"itemId", item}});
    ASSERT_TRUE(controller->end(discard));
    Json stored = ok("get_practice", {{"sessionId", created["sessionId"]}})[0];
    EXPECT_EQ(stored["answer"], "I owned it.");
    auto seen = events_seen();
    ASSERT_FALSE(seen.empty());
    // The announcement carries the same item that get_practice reads back.
    EXPECT_EQ(seen.back(), (std::pair<std::string, Json>{"practice-answer-recorded", stored}));
    EXPECT_EQ(refused("practice_record_stop"), "Not recording an answer.");
  }
}

// The session is ended inside start, through while_windows_show. Start still replies null, the
// transcript is stored as the answer, and no recording remains to stop.
TEST_F(PracticeCommands, RecordingEndedBeforeItsStartReturnedStillBecomesTheAnswer) {
  Json created = practice(1);
  std::string item = created["items"][0]["id"];
  pipeline.inside_shutdown = [&] {
    const std::string& id = pipeline.launched.back();
    ASSERT_TRUE(storage::insert_segment(*db, {"m-" + id, id, "microphone", 0, 900, "Quick one.", {}, {}, 1}));
  };
  // The copilot window has just appeared and its End is pressed at once.
  while_windows_show = [&] { ASSERT_TRUE(controller->end(false)); };
  EXPECT_TRUE(ok("practice_record_start", {{"itemId", item}}).is_null());
  EXPECT_EQ(ok("get_practice", {{"sessionId", created["sessionId"]}})[0]["answer"], "Quick one.");
  EXPECT_EQ(refused("practice_record_stop"), "Not recording an answer.");
}

// fits is 7990 + 5 = 7995 characters. Appending " overflowing" (12 characters) would make 8007,
// over the 8000 limit, so the whole word is dropped instead of cut through, and answerCut is set.
TEST_F(PracticeCommands, SpokenAnswerOverTheLimitIsCutAtAWordAndKeptWithANote) {
  Json created = practice(1);
  std::string item = created["items"][0]["id"];
  // 7 995 characters, then a word that would cross the limit.
  const std::string fits = std::string(7'990, 'a') + " bbbb";
  pipeline.inside_shutdown = [&] {
    const std::string& id = pipeline.launched.back();
    ASSERT_TRUE(storage::insert_segment(*db, {"m1-" + id, id, "microphone", 0, 900, fits, {}, {}, 1}));
    ASSERT_TRUE(storage::insert_segment(*db, {"m2-" + id, id, "microphone", 900, 1800, "overflowing", {}, {}, 2}));
  };

  ok("practice_record_start", {{"itemId", item}});
  Json stopped = ok("practice_record_stop");
  EXPECT_EQ(stopped["answer"], fits);
  EXPECT_EQ(stopped["answerCut"], true);

  // Ended from elsewhere: the same cut, announced with the note.
  ok("practice_record_start", {{"itemId", item}});
  // Ended by the controller with discard: the event carries the same cut answer and the answerCut
  // note.
  ASSERT_TRUE(controller->end(/*discard=*/true));
  auto seen = events_seen();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().first, "practice-answer-recorded");
  EXPECT_EQ(seen.back().second["answer"], fits);
  EXPECT_EQ(seen.back().second["answerCut"], true);
  // The stored item is the cut answer; the note belongs to the recording, not to later reads.
  Json stored = ok("get_practice", {{"sessionId", created["sessionId"]}})[0];
  EXPECT_EQ(stored["answer"], fits);
  EXPECT_FALSE(stored.contains("answerCut"));
}

// An unknown item is refused first. A running or paused Live session blocks recording until it is
// ended.
TEST_F(PracticeCommands, RecordingWaitsForTheLiveSessionToEnd) {
  Json created = practice(1);
  Json args{{"itemId", created["items"][0]["id"]}};
  EXPECT_EQ(refused("practice_record_start", {{"itemId", "nope"}}), "Practice question not found");
  ASSERT_TRUE(controller->start(session::SessionMode::Live));
  EXPECT_EQ(refused("practice_record_start", args), "End the current session before recording an answer.");
  ASSERT_TRUE(controller->pause());
  EXPECT_EQ(refused("practice_record_start", args), "End the current session before recording an answer.");
  ASSERT_TRUE(controller->end(false));
  EXPECT_TRUE(ok("practice_record_start", args).is_null());
  // Stops the recording so that the next start finds no session running.
  ok("practice_record_stop");

  // A start the session refuses leaves nothing to stop.
  pipeline.prepare_error = Error::plain("No microphone.");
  EXPECT_EQ(refused("practice_record_start", args), "No microphone.");
  EXPECT_EQ(refused("practice_record_stop"), "Not recording an answer.");
}

}  // namespace
}  // namespace orvane
