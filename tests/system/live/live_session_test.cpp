// A live session as a user has it: the browser host against the stand-in service, signed up through
// the bridge, capturing the test desktop's system audio (the monitor of the virtual speaker
// "virt_spk") while espeak-ng speaks into that speaker, and following the transcript through the
// host's event stream. Runs inside scripts/test-env; without a sound server it skips, unless the
// test desktop says it started one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/json.h"
#include "core/numbers.h"
#include "standin_process.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace orvane;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kHangover = 650ms;  // the silence that ends a speech segment

bool sound_server_required() { return std::getenv("ORVANE_TEST_PULSE") != nullptr; }
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// How much silence espeak-ng leaves after the speech in a mono 16-bit WAV it wrote.
std::chrono::milliseconds trailing_silence(const fs::path& wav) {
  std::string bytes = test::read_file(wav);
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(bytes[at + i]);
    return v;
  };
  if (bytes.size() < 44) return 0ms;
  const std::uint32_t rate = u32(24);
  const std::size_t frames = (bytes.size() - 44) / 2;
  std::size_t last = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    auto sample = std::int16_t(std::uint16_t(std::uint8_t(bytes[44 + 2 * i]) | std::uint8_t(bytes[45 + 2 * i]) << 8));
    if (std::abs(int(sample)) > 600) last = i;
  }
  return rate ? std::chrono::milliseconds((frames - last) * 1000 / rate) : 0ms;
}

struct Event {
  std::string name;
  Json data;
  Clock::time_point at;
  std::int64_t at_wall_ms;  // the same moment on the wall clock, as the stand-in logs requests
};

// Reads the host's Server-Sent Events on a thread of its own and keeps every event with the moment
// it arrived.
class EventStream {
 public:
  EventStream(int port, const std::string& token) : client_("127.0.0.1", port) {
    client_.set_read_timeout(120, 0);
    thread_ = std::thread([this, token] {
      client_.Get("/ipc/events?window=copilot&token=" + token, [this](const char* data, std::size_t n) {
        std::lock_guard lock(mutex_);
        buffer_.append(data, n);
        for (auto end = buffer_.find("\n\n"); end != std::string::npos; end = buffer_.find("\n\n")) {
          parse_frame(buffer_.substr(0, end));
          buffer_.erase(0, end + 2);
        }
        return !stop_;
      });
    });
  }
  ~EventStream() {
    stop_ = true;
    client_.stop();  // ends the open request without waiting for the next keep-alive
    thread_.join();
  }

  std::vector<Event> pipeline_events(std::string_view kind) {
    std::lock_guard lock(mutex_);
    std::vector<Event> found;
    for (const auto& event : events_)
      if (event.name == "pipeline-event" && event.data.value("kind", "") == kind) found.push_back(event);
    return found;
  }
  // Waits until `count` events of that name have arrived; all of them so far.
  std::vector<Event> wait_for_named(std::string_view name, std::size_t count, std::chrono::seconds timeout = 30s) {
    auto until = Clock::now() + timeout;
    for (;;) {
      std::vector<Event> found;
      {
        std::lock_guard lock(mutex_);
        for (const auto& event : events_)
          if (event.name == name) found.push_back(event);
      }
      if (found.size() >= count || Clock::now() >= until) return found;
      std::this_thread::sleep_for(10ms);
    }
  }
  // Waits until `count` pipeline events of `kind` have arrived; all of them so far.
  std::vector<Event> wait_for(std::string_view kind, std::size_t count, std::chrono::seconds timeout = 30s) {
    auto until = Clock::now() + timeout;
    auto found = pipeline_events(kind);
    while (found.size() < count && Clock::now() < until) {
      std::this_thread::sleep_for(10ms);
      found = pipeline_events(kind);
    }
    return found;
  }

 private:
  void parse_frame(const std::string& frame) {
    Event event{.name = {},
                .data = {},
                .at = Clock::now(),
                .at_wall_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count()};
    std::istringstream lines(frame);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("event: ")) event.name = line.substr(7);
      if (line.starts_with("data: ")) event.data = Json::parse(line.substr(6), nullptr, false);
    }
    if (!event.name.empty()) events_.push_back(std::move(event));
  }

  std::mutex mutex_;
  std::string buffer_;
  std::vector<Event> events_;
  std::atomic<bool> stop_ = false;
  httplib::Client client_;
  std::thread thread_;
};

// The browser host in a given home, signed in through the "file" credential store.
struct Host {
  std::unique_ptr<test::ChildProcess> process;
  int port = 0;
  std::string token;

  explicit Host(const fs::path& home) {
    process = std::make_unique<test::ChildProcess>(
        test::program_path("orvane-browser-host"), std::vector<std::string>{"--credentials", "file"},
        std::map<std::string, std::string>{{"HOME", home.string()},
                                           {"XDG_DATA_HOME", (home / "data").string()},
                                           {"XDG_STATE_HOME", (home / "state").string()}});
    auto ready = process->wait_for_line("ORVANE_BROWSER_HOST_READY ");
    if (!ready) return;
    // ORVANE_BROWSER_HOST_READY http://127.0.0.1:{port}/?token={token}
    auto url = ready->substr(std::strlen("ORVANE_BROWSER_HOST_READY "));
    auto port_at = url.rfind(':') + 1;
    port = parse_number<int>(url.substr(port_at, url.find('/', port_at) - port_at)).value_or(0);
    token = url.substr(url.find("token=") + 6);
  }
  bool ok() const { return port > 0; }

  Json invoke(const std::string& cmd, Json args = Json::object()) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    Json body = {{"window", "main"}, {"cmd", cmd}, {"args", std::move(args)}};
    auto res = client.Post("/ipc/invoke", {{"X-Orvane-Token", token}}, body.dump(), "application/json");
    return res ? Json::parse(res->body, nullptr, false) : Json();
  }
};

// Sentences as espeak-ng speaks them, written once per test.
struct Speech {
  fs::path wav;
  std::chrono::milliseconds silence_after;
};

class LiveSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!run("pactl info")) {
      if (sound_server_required()) FAIL() << "the test desktop's sound server does not answer";
      GTEST_SKIP() << "no sound server (run inside scripts/test-env)";
    }
    ASSERT_TRUE(standin_.ok()) << "the stand-in service did not start";
    fs::create_directories(data());
    test::write_file(data() / "settings.json", Json{{"apiBaseUrl", standin_.url()}}.dump());
    start_host();
    auto signed_up = host_->invoke(
        "account_register",
        {{"name", "Ada"}, {"email", "ada@example.com"}, {"password", "correct horse 7"}, {"acceptTerms", true}});
    ASSERT_EQ(signed_up["ok"], true) << signed_up.dump();
  }

  void start_host() {
    events_.reset();
    host_ = std::make_unique<Host>(home_.path());
    ASSERT_TRUE(host_->ok()) << host_->process->output();
    events_ = std::make_unique<EventStream>(host_->port, host_->token);
    std::this_thread::sleep_for(300ms);  // let the stream open
  }

  fs::path data() const { return home_ / "data" / "online.orvanehq.desktop"; }

  Speech speak(const std::string& text, const std::string& voice = "en-us") {
    auto wav = home_ / ("speech-" + std::to_string(++spoken_) + ".wav");
    EXPECT_TRUE(run("espeak-ng -v " + voice + " -w '" + wav.string() + "' '" + text + "'")) << "espeak-ng failed";
    return {wav, trailing_silence(wav)};
  }
  // Plays into the virtual speaker and returns once it was heard; the moment the speech ended.
  Clock::time_point play(const Speech& speech) {
    EXPECT_TRUE(run("paplay --device=virt_spk '" + speech.wav.string() + "'")) << "paplay failed";
    return Clock::now() - speech.silence_after;
  }

  Json start_live() {
    auto started = host_->invoke("start_session", {{"mode", "live"}});
    EXPECT_EQ(started["ok"], true) << started.dump();
    return started["value"];
  }

  test::TempDir home_;
  test::StandinProcess standin_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<EventStream> events_;
  int spoken_ = 0;
};

std::int64_t ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

TEST_F(LiveSession, TwoSentencesBecomeTwoStoredSegmentsInOrderBeforeTheEndReturns) {
  const std::vector<std::string> texts = {"Tell me about a project you are proud of.",
                                          "How did you measure its success?"};
  standin_.queue_transcripts(texts);
  auto first = speak("Tell me about a project you are proud of");
  auto second = speak("How did you measure its success");

  Json session = start_live();
  ASSERT_EQ(session["status"], "active");
  ASSERT_EQ(session["capture"]["systemAudio"], "active") << session.dump();
  const std::string id = session["id"];

  auto first_ended = play(first);
  auto first_event = events_->wait_for("segment", 1);
  ASSERT_EQ(first_event.size(), 1u) << "the first sentence was not announced";
  // Benchmark figures, the stand-in answering at once: from the end of the sound as paplay reports it
  // (it drains late, so this reads low), and from the transcription request, the part beyond the
  // segmenter's hangover.
  auto requests = standin_.requests_to("/api/live/transcribe");
  ASSERT_EQ(requests.size(), 1u);
  std::cout << "paplay end of speech -> segment event: " << ms(first_event[0].at - first_ended) << " ms (hangover "
            << kHangover.count() << " ms); transcribe request -> segment event: "
            << first_event[0].at_wall_ms - requests[0]["atMs"].get<std::int64_t>() << " ms\n";

  std::this_thread::sleep_for(1500ms);
  play(second);
  // Ended at once: the second sentence is still being cut or transcribed, and the end waits for it.
  auto ended = host_->invoke("end_session");
  ASSERT_EQ(ended["ok"], true) << ended.dump();
  EXPECT_EQ(ended["value"]["status"], "ended");

  auto rows = host_->invoke("get_transcript", {{"sessionId", id}});
  ASSERT_EQ(rows["ok"], true) << rows.dump();
  ASSERT_EQ(rows["value"].size(), 2u) << "both rows are stored once end_session returns: " << rows.dump();
  for (std::size_t i = 0; i < 2; ++i) {
    const Json& row = rows["value"][i];
    EXPECT_EQ(row["text"], texts[i]);
    EXPECT_EQ(row["sessionId"], id);
    EXPECT_EQ(row["source"], "systemAudio");
    EXPECT_LT(row["startMs"].get<std::int64_t>(), row["endMs"].get<std::int64_t>()) << row.dump();
  }
  const Json& a = rows["value"][0];
  const Json& b = rows["value"][1];
  EXPECT_GE(a["startMs"].get<std::int64_t>(), 0);
  // The pause between the sentences lies between the segments. (Its length in session time is not
  // checked: the speaker's monitor delivers no samples while nothing plays, so sample-counted
  // times fall behind the wall clock during silence.)
  EXPECT_LT(a["endMs"].get<std::int64_t>(), b["startMs"].get<std::int64_t>());

  auto announced = events_->wait_for("segment", 2, 5s);
  ASSERT_EQ(announced.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(announced[i].data["segment"], rows["value"][i]) << i;
  EXPECT_EQ(events_->pipeline_events("transcriberFailed").size(), 0u);
  EXPECT_EQ(events_->pipeline_events("segmentDropped").size(), 0u);
}

TEST_F(LiveSession, WithNothingQueuedTheServiceRecognisesMostOfTheSpokenWords) {
  const std::vector<std::string> sentences = {"please describe your experience with databases",
                                              "what would you do with a slow query"};
  std::vector<Speech> speech;
  for (const auto& text : sentences) speech.push_back(speak(text, "en-us+klatt"));

  const std::string id = start_live()["id"];
  for (const auto& s : speech) {
    play(s);
    std::this_thread::sleep_for(1500ms);
  }
  ASSERT_EQ(host_->invoke("end_session")["ok"], true);

  auto rows = host_->invoke("get_transcript", {{"sessionId", id}});
  std::string heard;
  for (const auto& row : rows["value"]) heard += " " + row["text"].get<std::string>();
  std::istringstream spoken(sentences[0] + " " + sentences[1]);
  int words = 0, found = 0;
  for (std::string word; spoken >> word; ++words) found += heard.find(word) != std::string::npos;
  std::cout << "heard: " << heard << " (" << found << " of " << words << " words)\n";
  EXPECT_GT(found * 2, words) << heard;
  EXPECT_EQ(events_->pipeline_events("transcriberFailed").size(), 0u);
}

// The process is killed while a session records: nothing it announced is lost, the database is
// sound, and the next start is idle while the stored row keeps the status it last had.
TEST_F(LiveSession, AKilledProcessLeavesEveryAnnouncedSegmentAndASoundDatabase) {
  standin_.queue_transcripts(Json::array({"What is your greatest strength?"}));
  auto question = speak("What is your greatest strength");
  auto answer = speak("I enjoy solving hard problems with a team");
  const std::string id = start_live()["id"];
  play(question);
  auto announced = events_->wait_for("segment", 1);
  ASSERT_EQ(announced.size(), 1u);
  // A second sentence is being captured when the process dies.
  std::thread talking([&] { play(answer); });
  std::this_thread::sleep_for(800ms);
  ASSERT_EQ(::kill(host_->process->pid(), SIGKILL), 0);
  host_->process->wait();
  talking.join();
  announced = events_->pipeline_events("segment");

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((data() / "orvane.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  auto one_text = [db](const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
      value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return value;
  };
  EXPECT_EQ(one_text("PRAGMA quick_check"), "ok");
  for (const auto& event : announced) {
    const std::string segment_id = event.data["segment"]["id"];
    EXPECT_EQ(one_text("SELECT text FROM transcript_segments WHERE id = '" + segment_id + "'"),
              event.data["segment"]["text"].get<std::string>());
  }
  sqlite3_close(db);

  start_host();
  auto current = host_->invoke("get_session");
  EXPECT_EQ(current["value"]["status"], "idle") << current.dump();
  EXPECT_EQ(current["value"]["id"], nullptr);
  auto sessions = host_->invoke("list_sessions");
  ASSERT_EQ(sessions["value"].size(), 1u) << sessions.dump();
  EXPECT_EQ(sessions["value"][0]["id"], id);
  EXPECT_EQ(sessions["value"][0]["status"], "active");
  EXPECT_EQ(sessions["value"][0]["endedAtMs"], nullptr);
  EXPECT_GE(sessions["value"][0]["segmentCount"].get<int>(), 1);
}

// The job chosen for the copilot names the interview's topic in every transcription request.
TEST_F(LiveSession, TheSelectedJobPrimesTheTranscriber) {
  auto job =
      host_->invoke("save_job", {{"title", "Site Reliability Engineer"}, {"company", "Acme"}, {"description", ""}});
  ASSERT_EQ(job["ok"], true) << job.dump();
  Json settings = host_->invoke("get_settings")["value"];
  settings["copilot"]["jobId"] = job["value"]["id"];
  ASSERT_EQ(host_->invoke("update_settings", {{"settings", settings}})["ok"], true);

  standin_.queue_transcripts(Json::array({"Tell me about an outage."}));
  auto question = speak("Tell me about an outage");
  start_live();
  play(question);
  ASSERT_EQ(events_->wait_for("segment", 1).size(), 1u);
  ASSERT_EQ(host_->invoke("end_session")["ok"], true);

  auto requests = standin_.requests_to("/api/live/transcribe");
  ASSERT_FALSE(requests.empty());
  Json body = Json::parse(requests[0]["body"].get<std::string>());
  EXPECT_NE(body["prompt"].get<std::string>().find("Site Reliability Engineer"), std::string::npos) << body["prompt"];
}

// A spoken practice answer is what the microphone heard, stored on the question once stopped.
TEST_F(LiveSession, APracticeAnswerIsWhatTheMicrophoneHeard) {
  auto job = host_->invoke("save_job", {{"title", "Backend Engineer"}, {"company", ""}, {"description", ""}});
  auto practice =
      host_->invoke("create_practice",
                    {{"jobId", job["value"]["id"]}, {"focus", "behavioral"}, {"difficulty", "easy"}, {"count", 1}});
  ASSERT_EQ(practice["ok"], true) << practice.dump();
  const std::string item = practice["value"]["items"][0]["id"];

  standin_.queue_transcripts(Json::array({"I led the database migration."}));
  auto answer = speak("I led the database migration");
  auto started = host_->invoke("practice_record_start", {{"itemId", item}});
  ASSERT_EQ(started["ok"], true) << started.dump();
  EXPECT_EQ(host_->invoke("get_session")["value"]["mode"], "practice");
  EXPECT_TRUE(run("paplay --device=virt_mic_sink '" + answer.wav.string() + "'"));
  ASSERT_EQ(events_->wait_for("segment", 1).size(), 1u);

  auto stopped = host_->invoke("practice_record_stop");
  ASSERT_EQ(stopped["ok"], true) << stopped.dump();
  EXPECT_EQ(stopped["value"]["answer"], "I led the database migration.");
  EXPECT_EQ(host_->invoke("get_session")["value"]["status"], "ended");
}

}  // namespace

namespace {

TEST_F(LiveSession, AnswerNowAnswersWhatTheInterviewerJustAskedAndTheScreenIsAnsweredToo) {
  standin_.queue_transcripts({"How do you handle a production incident?"});
  auto question = speak("How do you handle a production incident");
  start_live();
  play(question);
  ASSERT_EQ(events_->wait_for("segment", 1).size(), 1u) << "the question was not transcribed";

  httplib::Client client("127.0.0.1", host_->port);
  auto pressed =
      client.Post("/ipc/shortcut?token=" + host_->token,
                  Json{{"combination", "Ctrl+Shift+Enter"}, {"state", "pressed"}}.dump(), "application/json");
  ASSERT_TRUE(pressed && pressed->status == 200);
  auto answers = events_->wait_for_named("copilot-answer", 2);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].data["status"], "pending");
  EXPECT_EQ(answers[0].data["question"], "How do you handle a production incident?");
  EXPECT_EQ(answers[1].data["status"], "done") << answers[1].data.dump();
  EXPECT_EQ(answers[1].data["answer"]["question"], "How do you handle a production incident?");

  // The test desktop's screen, captured for real; the stand-in reads the picture it gets.
  auto screen = host_->invoke("live_screen_answer");
  ASSERT_EQ(screen["ok"], true) << screen.dump();
  EXPECT_EQ(screen["value"]["question"], "Solve the problem shown on the screen");
  ASSERT_EQ(host_->invoke("end_session")["ok"], true);
}

}  // namespace

// The service hangs: every transcription request is held for two minutes.
namespace {

constexpr std::string_view kTranscribePath = "/api/live/transcribe";

class StalledService : public LiveSession {
 protected:
  void hold(std::string_view path, int seconds, int times = 20) {
    standin_.fault(
        {{"path", path}, {"status", 200}, {"body", {{"text", "late"}}}, {"delayMs", seconds * 1000}, {"times", times}});
  }
  // A live session whose first spoken sentence is waiting in the service.
  void start_with_speech_waiting() {
    hold(kTranscribePath, 120);
    auto first = speak("Tell me about a project you are proud of");
    auto second = speak("How did you measure its success");
    start_live();
    play(first);
    std::this_thread::sleep_for(1000ms);
    play(second);
    for (int i = 0; i < 500 && standin_.requests_to(kTranscribePath).empty(); ++i) std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(standin_.requests_to(kTranscribePath).empty()) << "no speech reached the service";
  }
  std::string stored_status(const std::string& id) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2((data() / "orvane.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return value;
    sqlite3_stmt* statement = nullptr;
    std::string sql = "SELECT status FROM interview_sessions WHERE id = '" + id + "'";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
  }
  // How long one call takes, for the figures printed and the bounds below: a frozen window waits
  // for the whole drain (15 s and more), an answering one a few milliseconds.
  std::int64_t timed_invoke(const std::string& cmd, Json* reply = nullptr) {
    auto begun = Clock::now();
    Json answer = host_->invoke(cmd);
    if (reply) *reply = answer;
    EXPECT_EQ(answer["ok"], true) << cmd << ": " << answer.dump();
    return ms(Clock::now() - begun);
  }
  void press(const std::string& combination) {
    httplib::Client client("127.0.0.1", host_->port);
    auto pressed = client.Post("/ipc/shortcut?token=" + host_->token,
                               Json{{"combination", combination}, {"state", "pressed"}}.dump(), "application/json");
    ASSERT_TRUE(pressed && pressed->status == 200);
  }
  // Waits for the "session-changed" that reports `status`; how long that took.
  std::int64_t wait_for_status(const std::string& status, Clock::time_point since, std::chrono::seconds limit = 60s) {
    auto until = Clock::now() + limit;
    for (;;) {
      for (const auto& event : events_->wait_for_named("session-changed", 1, 0s))
        if (event.at >= since && event.data.value("status", "") == status) return ms(event.at - since);
      if (Clock::now() >= until) return -1;
      std::this_thread::sleep_for(5ms);
    }
  }
};

TEST_F(StalledService, WindowsAnswerAtOnceWhileAnEndGivesUpOnTheHangingServiceWithinItsLimit) {
  start_with_speech_waiting();
  if (HasFatalFailure()) return;
  std::int64_t end_ms = -1;
  Json ended;
  std::thread ending([&] { end_ms = timed_invoke("end_session", &ended); });
  std::this_thread::sleep_for(500ms);  // the end is draining now

  std::int64_t session_ms = timed_invoke("get_session");
  std::int64_t toggle_ms = timed_invoke("toggle_copilot");
  std::int64_t list_ms = timed_invoke("list_sessions");
  ending.join();
  std::cout << "while the end drained: get_session " << session_ms << " ms, toggle_copilot " << toggle_ms
            << " ms, list_sessions " << list_ms << " ms; end_session took " << end_ms << " ms\n";
  for (auto taken : {session_ms, toggle_ms, list_ms}) EXPECT_LT(taken, 5000);
  EXPECT_GT(end_ms, 0);
  EXPECT_LT(end_ms, 20'000) << "the end waits 15 s at most for the service";
  EXPECT_EQ(ended["value"]["status"], "ended");
  // Announced before the reply, but it comes over the event stream, which may still be on its way.
  EXPECT_GE(events_->wait_for("segmentDropped", 1, 5s).size(), 1u);
  EXPECT_EQ(events_->pipeline_events("transcriberFailed").size(), 0u);
}

TEST_F(StalledService, ClosingTheMainWindowOrATerminationSignalEndsTheAppAtOnce) {
  for (bool by_signal : {false, true}) {
    SCOPED_TRACE(by_signal ? "SIGTERM during a hanging end" : "close_main");
    if (by_signal) start_host();  // the same home, still signed in
    start_with_speech_waiting();
    if (HasFatalFailure()) return;
    const std::string id = host_->invoke("get_session")["value"]["id"];
    std::thread ending;
    auto begun = Clock::now();
    if (by_signal) {
      ending = std::thread([this] { (void)host_->invoke("end_session"); });
      std::this_thread::sleep_for(500ms);
      begun = Clock::now();
      ASSERT_EQ(::kill(host_->process->pid(), SIGTERM), 0);
    } else {
      (void)host_->invoke("close_main");
    }
    auto code = host_->process->wait(20s);
    auto taken = ms(Clock::now() - begun);
    if (ending.joinable()) ending.join();
    std::cout << (by_signal ? "SIGTERM" : "close_main") << " -> exit: " << taken << " ms\n";
    ASSERT_TRUE(code) << "still running after 20 s";
    EXPECT_EQ(*code, 0);
    EXPECT_LT(taken, 5000);
    EXPECT_EQ(stored_status(id), "ended");
  }
}

// Answer requests and job searches fill the worker pool while the service holds them; the pause
// and end shortcuts still act at once.
TEST_F(StalledService, SessionShortcutsActWhileTheWorkerPoolWaitsOnTheService) {
  hold("/api/live/answer", 60);
  hold("/api/career/opportunities", 60);
  start_live();
  std::vector<std::thread> stuck;
  for (int i = 0; i < 10; ++i) {
    stuck.emplace_back([this, i] {
      (void)host_->invoke("live_answer", {{"question", "Question " + std::to_string(i) + "?"}});
    });
    stuck.emplace_back([this] {
      (void)host_->invoke("career_api_get", {{"path", "/api/career/opportunities?q=rust"}});
    });
  }
  for (int i = 0;
       i < 500 &&
       standin_.requests_to("/api/live/answer").size() + standin_.requests_to("/api/career/opportunities").size() < 8;
       ++i)
    std::this_thread::sleep_for(20ms);

  auto pressed = Clock::now();
  press("Ctrl+Shift+Space");
  auto paused_ms = wait_for_status("paused", pressed);
  pressed = Clock::now();
  press("Ctrl+Shift+E");
  auto ended_ms = wait_for_status("ended", pressed);
  std::cout << "with the pool busy: pause shortcut " << paused_ms << " ms, end shortcut " << ended_ms << " ms\n";
  EXPECT_GE(paused_ms, 0);
  EXPECT_LT(paused_ms, 5000);
  EXPECT_GE(ended_ms, 0);
  EXPECT_LT(ended_ms, 5000);

  // The held calls end with the process; the test's own requests give up with them.
  ASSERT_EQ(::kill(host_->process->pid(), SIGTERM), 0);
  host_->process->wait(20s);
  for (auto& t : stuck) t.join();
}

}  // namespace
