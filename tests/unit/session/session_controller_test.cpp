// The session controller over a real database file, with a scripted pipeline and a clock the test
// moves by hand.
#include "session/session_controller.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "core/logging.h"
#include "storage/database.h"
#include "session/sessions_store.h"
#include "support/fake_pipeline.h"
#include "support/temp_dir.h"

namespace orvane {
namespace {

using session::SessionMode;
using session::SessionStatus;

// The base URL is stored as given. The warm-up URL checked later shows that the trailing "//" is
// dropped before "/api/live/answer" is added.
settings::Settings with_service(std::string base_url) {
  settings::Settings s;
  s.apiBaseUrl = std::move(base_url);
  return s;
}

class SessionControllerTest : public ::testing::Test {
 protected:
  // Database and settings files live in the temp dir. The event listener can be called from other
  // threads, so it records under the mutex.
  SessionControllerTest()
      : db(*storage::open_database(dir / "orvane.db")),
        settings(dir / "settings.json", with_service("http://127.0.0.1:9//")) {
    events.add_listener([this](const std::string& name, const Json& payload) {
      std::lock_guard lock(mutex);
      if (name == "session-changed") announced.push_back(payload);
    });
    controller = make_controller();
  }
  // The controller joins its warm-up thread, which still writes to the members below.
  ~SessionControllerTest() override { controller.reset(); }

  // Each dependency records into the fixture. show_windows and on_ended call try_snapshot, which
  // succeeds only when the controller's lock is free, to show that they run with the lock
  // released. The clock returns clock_ms, so time moves only when the test moves it.
  std::unique_ptr<session::SessionController> make_controller() {
    return std::make_unique<session::SessionController>(session::SessionControllerDeps{
        .database = *db,
        .events = events,
        .settings = settings,
        .prepare_pipeline = pipeline.prepare(),
        .reset_question_tracker = [this] { ++tracker_resets; },
        .warm_up =
            [this](const std::string& url) {
              // Warm-up runs on the controller's own thread, hence the lock.
              std::lock_guard lock(mutex);
              warmed_up.push_back(url);
            },
        .show_windows =
            [this](SessionMode mode) {
              shown_for.push_back(mode);
              lock_free_when_shown = controller->try_snapshot().has_value();
            },
        .on_ended =
            [this](const session::SessionSnapshot& ended) {
              ended_told.push_back(ended);
              lock_free_when_ended_told = controller->try_snapshot().has_value();
            },
        .clock = [this] { return clock_ms; },
    });
  }

  // Returns a copy taken under the lock, so callers never read the vector while the listener
  // appends to it.
  std::vector<Json> events_seen() {
    std::lock_guard lock(mutex);
    return announced;
  }

  // If the row is missing, the failure is recorded and an empty row returned, so the test reports
  // the failure and carries on instead of crashing.
  storage::SessionRow row(const std::string& id) {
    auto sessions = storage::list_sessions(*db);
    for (auto& s : *sessions)
      if (s.session.id == id) return s.session;
    ADD_FAILURE() << "no row for " << id;
    return {};
  }

  SessionStatus status() { return controller->snapshot().session.status; }

  test::TempDir dir;
  std::shared_ptr<storage::Database> db;
  settings::SettingsStore settings;
  commands::EventEmitter events;
  test::PipelineScript pipeline;
  std::int64_t clock_ms = 1'700'000'000'000;
  int tracker_resets = 0;
  std::vector<SessionMode> shown_for;
  bool lock_free_when_shown = false;
  std::vector<session::SessionSnapshot> ended_told;
  bool lock_free_when_ended_told = false;
  std::unique_ptr<session::SessionController> controller;

 private:
  // mutex, announced and warmed_up are declared after controller, so they would be destroyed
  // before it; the destructor's reset joins the warm-up thread while they still exist.
  std::mutex mutex;
  std::vector<Json> announced;
  std::vector<std::string> warmed_up;

 protected:
  std::vector<std::string> warm_ups() {
    std::lock_guard lock(mutex);
    return warmed_up;
  }
};

// All sixteen status and operation pairs are listed. A success must publish exactly one event
// carrying the returned snapshot; a refusal must be a SessionState error that changes nothing and
// announces nothing.
TEST_F(SessionControllerTest, EachOperationIsAllowedOnlyFromItsStatuses) {
  enum class Op { Start, Pause, Resume, End };
  auto run = [&](Op op) {
    switch (op) {
      case Op::Start:
        return controller->start(SessionMode::Live);
      case Op::Pause:
        return controller->pause();
      case Op::Resume:
        return controller->resume();
      case Op::End:
        return controller->end(false);
    }
    // The switch covers every Op; this return only gives the lambda a value on every path.
    return controller->end(false);
  };
  // Drives a fresh controller to the wanted status. Ended is reached by start then end, since
  // there is no direct way there.
  auto reach = [&](SessionStatus from) {
    if (from == SessionStatus::Idle) return;
    ASSERT_TRUE(controller->start(SessionMode::Live));
    if (from == SessionStatus::Paused) {
      ASSERT_TRUE(controller->pause());
    }
    if (from == SessionStatus::Ended) {
      ASSERT_TRUE(controller->end(false));
    }
  };
  struct Case {
    SessionStatus from;
    Op op;
    std::string outcome;  // the new status, or the refusal
  };
  const Case cases[] = {
      {SessionStatus::Idle, Op::Start, "active"},
      {SessionStatus::Idle, Op::Pause, "Cannot pause while the session is idle"},
      {SessionStatus::Idle, Op::Resume, "Cannot resume while the session is idle"},
      {SessionStatus::Idle, Op::End, "Cannot end while the session is idle"},
      {SessionStatus::Active, Op::Start, "Cannot start a session while the session is active"},
      {SessionStatus::Active, Op::Pause, "paused"},
      {SessionStatus::Active, Op::Resume, "Cannot resume while the session is active"},
      {SessionStatus::Active, Op::End, "ended"},
      {SessionStatus::Paused, Op::Start, "Cannot start a session while the session is paused"},
      {SessionStatus::Paused, Op::Pause, "Cannot pause while the session is paused"},
      {SessionStatus::Paused, Op::Resume, "active"},
      {SessionStatus::Paused, Op::End, "ended"},
      {SessionStatus::Ended, Op::Start, "active"},
      {SessionStatus::Ended, Op::Pause, "Cannot pause while the session is ended"},
      {SessionStatus::Ended, Op::Resume, "Cannot resume while the session is ended"},
      {SessionStatus::Ended, Op::End, "Cannot end while the session is ended"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << session::to_text(c.from) << " then op " << static_cast<int>(c.op));
    // A fresh controller per case keeps one case's session from leaking into the next; the
    // database is shared.
    controller = make_controller();
    reach(c.from);
    // Moving the clock makes any unintended change show up in the snapshot's times.
    clock_ms += 1000;
    auto before = session::to_json(controller->snapshot());
    auto events_before = events_seen().size();

    auto result = run(c.op);
    if (result) {
      EXPECT_EQ(session::to_text(result->session.status), c.outcome);
      EXPECT_EQ(session::to_text(status()), c.outcome);
      ASSERT_EQ(events_seen().size(), events_before + 1);
      EXPECT_EQ(events_seen().back(), Json(session::to_json(*result)));
    } else {
      EXPECT_EQ(result.error().message(), c.outcome);
      EXPECT_EQ(result.error().kind(), Error::Kind::SessionState);
      EXPECT_EQ(session::to_json(controller->snapshot()), before);  // nothing changed
      EXPECT_EQ(events_seen().size(), events_before);
    }
  }
}

// Trace: 10 s active, 60 s paused (not counted), then 2 s gives 12,000 while still running, and 3
// s more gives 15,000 at the end.
TEST_F(SessionControllerTest, ActiveTimeCountsOnlyUnpausedStretches) {
  auto started = controller->start(SessionMode::Live);
  ASSERT_TRUE(started);
  std::string id = *started->session.id;
  std::int64_t started_at = clock_ms;
  EXPECT_EQ(row(id).status, "active");

  clock_ms += 10'000;
  ASSERT_TRUE(controller->pause());
  clock_ms += 60'000;
  EXPECT_EQ(controller->snapshot().active_ms, 10'000u);
  ASSERT_TRUE(controller->resume());
  clock_ms += 2'000;
  EXPECT_EQ(controller->snapshot().active_ms, 12'000u);  // the running stretch counts
  clock_ms += 3'000;
  auto ended = controller->end(false);
  ASSERT_TRUE(ended);

  EXPECT_EQ(ended->active_ms, 15'000u);
  EXPECT_EQ(ended->session.ended_at_ms, clock_ms);
  // Capture resumes on the session's active-time base.
  EXPECT_EQ(pipeline.calls, (std::vector<std::string>{"pause", "resume 10000", "shutdown keep"}));
  storage::SessionRow stored = row(id);
  EXPECT_EQ(stored.active_ms, 15'000);
  EXPECT_EQ(stored.started_at_ms, started_at);
  EXPECT_EQ(stored.ended_at_ms, clock_ms);
  EXPECT_EQ(stored.status, "ended");

  // The ended session stays current until a new start replaces it.
  auto current = controller->snapshot();
  EXPECT_EQ(current.session.id, id);
  EXPECT_EQ(current.session.mode, SessionMode::Live);
  EXPECT_EQ(current.session.started_at_ms, started_at);
  // The ended live session's id is still reported until a new start replaces it.
  EXPECT_EQ(controller->current_live_session_id(), id);
  auto again = controller->start(SessionMode::Live);
  ASSERT_TRUE(again);
  EXPECT_NE(again->session.id, id);
  EXPECT_EQ(again->active_ms, 0u);
  EXPECT_FALSE(again->session.ended_at_ms);
  // Two successful starts, two tracker resets.
  EXPECT_EQ(tracker_resets, 2);
}

// A clock reading earlier than the stretch's opening gives zero elapsed time rather than a
// negative one, and closing the stretch clears active_since_ms.
TEST(LiveSession, AClockThatMovedBackAddsNothing) {
  session::LiveSession s;
  s.active_ms = 500;
  s.open_stretch(10'000);
  EXPECT_EQ(s.active_ms_at(9'000), 500u);
  s.close_stretch(9'000);
  EXPECT_EQ(s.active_ms, 500u);
  EXPECT_FALSE(s.active_since_ms);
}

// A failed launch still leaves a row. It is marked ended but has no end time, and its start time
// is the launch time. The controller goes back to idle without an event or windows, and the next
// start works.
TEST_F(SessionControllerTest, AStartWhoseCaptureFailsLeavesAnEndedRowAndReturnsToIdleSilently) {
  pipeline.launch_error = "No system audio device is available.";
  auto started = controller->start(SessionMode::Live);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().message(), "No system audio device is available.");

  auto sessions = storage::list_sessions(*db);
  ASSERT_EQ(sessions->size(), 1u);
  const storage::SessionRow& stored = sessions->front().session;
  EXPECT_EQ(stored.status, "ended");
  EXPECT_FALSE(stored.ended_at_ms);
  EXPECT_EQ(stored.started_at_ms, clock_ms);

  EXPECT_EQ(Json(session::to_json(controller->snapshot())),
            Json::parse(R"({"id":null,"mode":null,"status":"idle","startedAtMs":null,"endedAtMs":null,"activeMs":0,
                            "capture":{"microphone":"off","systemAudio":"off","screen":"unavailable"}})"));
  EXPECT_TRUE(events_seen().empty());
  EXPECT_TRUE(shown_for.empty());
  EXPECT_EQ(controller->current_live_session_id(), std::nullopt);

  pipeline.launch_error.reset();
  EXPECT_TRUE(controller->start(SessionMode::Live));
}

// The trigger aborts every insert into interview_sessions. The start still succeeds and publishes
// one event; the save error is only logged.
TEST_F(SessionControllerTest, ARowThatCannotBeWrittenIsLoggedAndTheSessionRunsOn) {
  ASSERT_TRUE(db->with_db([](storage::Connection& c) {
    return c.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON interview_sessions BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
  }));
  log::Capture capture;
  auto started = controller->start(SessionMode::Live);
  ASSERT_TRUE(started);
  EXPECT_EQ(started->session.status, SessionStatus::Active);
  EXPECT_TRUE(
      capture.contains(log::Level::Error, log::kCommands, "Could not save session: Database error: disk is full"));
  EXPECT_EQ(events_seen().size(), 1u);
}

// The prepare error wins over the "already active" refusal, so pipeline preparation runs before
// the status check, and the running session is left alone.
TEST_F(SessionControllerTest, AMissingSignInIsReportedEvenWhileASessionRuns) {
  auto started = controller->start(SessionMode::Live);
  ASSERT_TRUE(started);
  pipeline.prepare_error = Error::plain("Cloud transcription uses your Orvane account.");
  auto again = controller->start(SessionMode::Live);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message(), "Cloud transcription uses your Orvane account.");
  EXPECT_EQ(controller->snapshot().session.id, started->session.id);
  EXPECT_EQ(status(), SessionStatus::Active);
}

// A failed resume still publishes the unchanged paused snapshot and logs the failure. The 5 s
// spent paused adds nothing, and the row stays paused.
TEST_F(SessionControllerTest, AResumeWhoseCaptureFailsKeepsTheSessionPaused) {
  auto started = controller->start(SessionMode::Live);
  ASSERT_TRUE(started);
  std::string id = *started->session.id;
  clock_ms += 10'000;
  ASSERT_TRUE(controller->pause());
  clock_ms += 5'000;
  pipeline.resume_error = "The microphone is in use by another app.";
  // A source failing while capture restarts asks for a fresh snapshot: it must skip, not block.
  pipeline.inside_resume = [&] { EXPECT_FALSE(controller->try_snapshot()); };
  log::Capture capture;

  auto resumed = controller->resume();
  ASSERT_FALSE(resumed);
  EXPECT_EQ(resumed.error().message(), "The microphone is in use by another app.");
  EXPECT_EQ(status(), SessionStatus::Paused);
  EXPECT_EQ(controller->snapshot().active_ms, 10'000u);
  auto seen = events_seen();
  ASSERT_EQ(seen.size(), 3u);  // start, pause, the failed resume
  EXPECT_EQ(seen.back()["status"], "paused");
  EXPECT_TRUE(capture.contains(log::Level::Info, log::kCommands, "Session resume failed: Paused (" + id + ")"));
  EXPECT_EQ(row(id).status, "paused");

  pipeline.resume_error.reset();
  EXPECT_TRUE(controller->resume());
}

// inside_shutdown runs while end holds the lock. The try is made from a second thread, as another
// caller would make it, and must find the lock taken.
TEST_F(SessionControllerTest, EndDrainsThePipelineUnderTheSessionLock) {
  ASSERT_TRUE(controller->start(SessionMode::Live));
  std::optional<bool> lock_free_while_draining;
  pipeline.inside_shutdown = [&] {
    lock_free_while_draining =
        std::async(std::launch::async, [&] { return controller->try_snapshot(); }).get().has_value();
  };
  auto ended = controller->end(false);
  ASSERT_TRUE(ended);
  EXPECT_EQ(lock_free_while_draining, false);
  EXPECT_EQ(pipeline.calls.back(), "shutdown keep");
  // Once the pipeline is released, system audio reports Off.
  EXPECT_EQ(ended->capture.system_audio, transcription::CaptureState::Off);  // no pipeline held any more
}

// The main thread and the hot-key thread read the session while an end waits for a slow service:
// they get the state published before the end, at once.
TEST_F(SessionControllerTest, ReadersGetThePublishedStateAtOnceWhileAnEndDrains) {
  // During the drain, readers still see the last published state: active, live running, and the id
  // both live and recording.
  auto started = controller->start(SessionMode::Live);
  ASSERT_TRUE(started);
  const std::string id = *started->session.id;
  struct Seen {
    SessionStatus status;
    bool live_running;
    std::optional<std::string> live_id;
    std::optional<std::string> recording;
  };
  std::optional<Seen> seen;
  pipeline.inside_shutdown = [&] {
    auto read = std::async(std::launch::async, [&] {
      return Seen{controller->snapshot().session.status, controller->live_session_running(),
                  controller->current_live_session_id(), controller->recording_session_id()};
    });
    // Far beyond a lock-free read; before, the readers waited for this very end to finish.
    if (read.wait_for(std::chrono::seconds(10)) == std::future_status::ready) seen = read.get();
  };
  ASSERT_TRUE(controller->end(false));
  ASSERT_TRUE(seen) << "a reader waited for the end";
  EXPECT_EQ(seen->status, SessionStatus::Active);
  EXPECT_TRUE(seen->live_running);
  EXPECT_EQ(seen->live_id, id);
  EXPECT_EQ(seen->recording, id) << "rows are still written while the end drains";

  // Once the end has published, the session is ended and no longer running or recording, but the
  // live id remains.
  EXPECT_EQ(status(), SessionStatus::Ended);
  EXPECT_FALSE(controller->live_session_running());
  EXPECT_EQ(controller->current_live_session_id(), id);
  EXPECT_EQ(controller->recording_session_id(), std::nullopt);
}

// The id counts as recording while the launch runs, though the snapshot still shows idle; a failed
// launch clears it again.
TEST_F(SessionControllerTest, TheNewIdCountsAsRecordingFromBeforeItsRowUntilAFailedStartIsUndone) {
  std::optional<std::string> recording_at_launch;
  std::optional<SessionStatus> shown_at_launch;
  pipeline.launch_error = "Could not open the microphone.";
  pipeline.inside_launch = [&] {
    recording_at_launch = controller->recording_session_id();
    shown_at_launch = controller->snapshot().session.status;
  };
  ASSERT_FALSE(controller->start(SessionMode::Live));
  EXPECT_TRUE(recording_at_launch.has_value());
  EXPECT_EQ(shown_at_launch, SessionStatus::Idle) << "pages see the start only once it has published";
  EXPECT_EQ(controller->recording_session_id(), std::nullopt);
  EXPECT_EQ(status(), SessionStatus::Idle);
}

// After begin_shutdown, a start is refused before anything launches or is announced.
TEST_F(SessionControllerTest, AStartAfterTheExitBeganIsRefusedAsClosing) {
  controller->begin_shutdown();
  auto refused = controller->start(SessionMode::Live);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "Orvane is closing.");
  EXPECT_TRUE(pipeline.launched.empty());
  EXPECT_TRUE(events_seen().empty());
}

// A refused end does not call on_ended. Each successful end, with or without discard, calls it
// once with the ended snapshot and with the lock free.
TEST_F(SessionControllerTest, EveryEndIsToldWithTheEndedSnapshotAfterTheLockIsReleased) {
  EXPECT_FALSE(controller->end(false));  // a refused end tells nobody
  EXPECT_TRUE(ended_told.empty());
  for (bool discard : {false, true}) {
    SCOPED_TRACE(discard);
    ASSERT_TRUE(controller->start(SessionMode::Practice));
    lock_free_when_ended_told = false;
    auto ended = controller->end(discard);
    ASSERT_TRUE(ended);
    ASSERT_FALSE(ended_told.empty());
    EXPECT_EQ(session::to_json(ended_told.back()), session::to_json(*ended));
    EXPECT_EQ(ended_told.back().session.status, SessionStatus::Ended);
    EXPECT_TRUE(lock_free_when_ended_told);
  }
  EXPECT_EQ(ended_told.size(), 2u);
}

// With nothing running, the exit hook returns false and logs nothing. A paused session is ended
// with discard, unlike the user's end, which keeps queued speech.
TEST_F(SessionControllerTest, TheExitHookEndsARunningSessionAtOnce) {
  log::Capture capture;
  EXPECT_FALSE(session::end_session_on_exit(*controller));
  EXPECT_FALSE(capture.contains(log::Level::Info, log::kApp, "Ended active session on exit"));

  ASSERT_TRUE(controller->start(SessionMode::Practice));
  ASSERT_TRUE(controller->pause());
  EXPECT_TRUE(session::end_session_on_exit(*controller));
  EXPECT_EQ(pipeline.calls.back(), "shutdown discard");
  EXPECT_EQ(status(), SessionStatus::Ended);
  EXPECT_TRUE(capture.contains(log::Level::Info, log::kApp, "Ended active session on exit"));
}

// Only the live start warms up the service, so two starts leave a single warm-up URL. Both modes
// show their windows, but only live has a live session id.
TEST_F(SessionControllerTest, ALiveStartWarmsUpTheServiceAndShowsTheWindowsWithTheLockReleased) {
  auto live = controller->start(SessionMode::Live);
  ASSERT_TRUE(live);
  EXPECT_EQ(shown_for, std::vector<SessionMode>{SessionMode::Live});
  EXPECT_TRUE(lock_free_when_shown);
  EXPECT_EQ(controller->current_live_session_id(), live->session.id);
  EXPECT_TRUE(controller->live_session_running());
  ASSERT_TRUE(controller->end(false));

  ASSERT_TRUE(controller->start(SessionMode::Practice));
  EXPECT_EQ(shown_for.back(), SessionMode::Practice);
  EXPECT_EQ(controller->current_live_session_id(), std::nullopt);
  EXPECT_FALSE(controller->live_session_running());

  controller.reset();  // joins the warm-up thread
  EXPECT_EQ(warm_ups(), std::vector<std::string>{"http://127.0.0.1:9/api/live/answer"});
}

// The dump is compared as a string, so member order matters. activeMs is the 1,234 ms the clock
// moved while active, and systemAudio is taken from the pipeline's capture state.
TEST_F(SessionControllerTest, TheSnapshotCarriesItsMembersInOrderWithTheCaptureStates) {
  pipeline.capture = transcription::CaptureState::Failed;
  auto started = controller->start(SessionMode::Live);
  ASSERT_TRUE(started);
  clock_ms += 1234;
  std::string expected =
      R"({"id":")" + *started->session.id + R"(","mode":"live","status":"active","startedAtMs":)" +
      std::to_string(clock_ms - 1234) +
      R"(,"endedAtMs":null,"activeMs":1234,"capture":{"microphone":"off","systemAudio":"failed","screen":"unavailable"}})";
  EXPECT_EQ(session::to_json(controller->snapshot()).dump(), expected);
}

}  // namespace
}  // namespace orvane
