// The local share of a live answer: from the question to the request body, and the events that
// announce it, on the database of an hour-long interview (720 segments, 40 earlier answers, 300
// candidate facts, 2000 knowledge chunks). Each step is measured alone, then the whole answer
// against a service on loopback that answers at once, and that service call alone: the whole minus
// the call is what the app itself spends.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "bench_database.h"
#include "api/api_client.h"
#include "commands/events.h"
#include "copilot/answer_events.h"
#include "copilot/conversation.h"
#include "copilot/live_answers.h"
#include "core/ids.h"
#include "prep/knowledge/answer_context.h"
#include "settings/settings_store.h"
#include "storage/database.h"
#include "session/sessions_store.h"

namespace {

using namespace orvane;

constexpr int kSegments = 720;
constexpr int kEarlierAnswers = 40;
constexpr int kFacts = 300;
constexpr int kDocs = 50;
constexpr int kChunksPerDoc = 40;
// Every benchmark uses the same question, so the search, the body and the whole-answer times
// describe the same work.
const std::string kQuestion = "How would you design a rate limiter for an API that runs in several regions?";

// Builds 14 words from the list, word w being entry (i * 7 + w * 3) % 20. For i = 1 the sentence
// begins with "migration", "sharding", "incident". Because 7 and 20 share no factor, sentences
// repeat every 20 values of i.
std::string sentence(int i) {
  static const char* const kWords[] = {"latency",     "regions",    "token",     "bucket",     "Redis",
                                       "consistency", "team",       "migration", "Kubernetes", "database",
                                       "sharding",    "queue",      "customer",  "incident",   "postmortem",
                                       "API",         "throughput", "cache",     "design",     "tradeoff"};
  std::string text;
  for (int w = 0; w < 14; ++w) text += std::string(w ? " " : "") + kWords[(i * 7 + w * 3) % 20];
  return text + ".";
}

// The database, the settings pointing at the instant service, and that service.
class Interview {
 public:
  // The database is filled before the server starts. The settings are written last because the
  // port is known only after bind_to_any_port.
  Interview() {
    fill();
    server_.Post("/api/live/answer", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"result":{"answer":"Use a token bucket per region.","keyPoints":["a","b"],"followUps":[]}})",
                      "application/json");
    });
    // Small replies go out at once rather than waiting on the client's delayed acknowledgement.
    server_.set_tcp_nodelay(true);
    // Binds a free port on loopback only. The returned number becomes part of apiBaseUrl below.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks, so it runs on its own thread. The polling loop after it waits
    // until the server reports running before any benchmark can post.
    listener_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The settings file is kept in the benchmark folder, so it is removed along with the database.
    settings_ =
        std::make_unique<settings::SettingsStore>(settings::SettingsStore::load(file_.folder() / "settings.json"));
    auto s = settings_->snapshot();
    s.apiBaseUrl = "http://127.0.0.1:" + std::to_string(port_);
    s.customInstructions = "Mention my work on payments when it fits.";
    (void)settings_->save(s);
    // Serialising each payload makes the event benchmark include the cost of the JSON text, not
    // only the dispatch.
    events_.add_listener([](const std::string& name, const Json& payload) {
      benchmark::DoNotOptimize(json_text(payload));  // as a host forwards it to each window
    });
  }

  // The server is stopped first so that listen_after_bind returns and join does not wait forever.
  ~Interview() {
    server_.stop();
    listener_.join();
  }

  storage::Database& db() { return file_.db(); }
  settings::SettingsStore& settings() { return *settings_; }
  commands::EventEmitter& events() { return events_; }
  // The dependencies refer to members of this object, so they are valid only while the instance
  // lives. The session id "live" matches the rows inserted in fill, and the token is a fixed
  // string.
  copilot::AnswerDeps deps() {
    return {.database = file_.db(),
            .settings = *settings_,
            .events = events_,
            .session_id = [] { return std::optional<std::string>("live"); },
            .read_token = [] { return Result<std::optional<std::string>>(std::string("bench-token")); }};
  }

 private:
  // All rows go in one transaction. Any failed statement returns its error, which ends the
  // transaction and makes the constructor throw.
  void fill() {
    auto filled = file_.db().with_db([](storage::Connection& c) {
      return c.transaction([](storage::Connection& tx) -> Status {
        // Prepares the statement, lets the callback bind its parameters, then runs it. The
        // callback is not called when prepare fails.
        auto run = [&](const std::string& sql, auto&& bind) -> Status {
          auto stmt = tx.prepare(sql);
          if (!stmt) return std::unexpected(stmt.error());
          bind(*stmt);
          return stmt->run();
        };
        auto noop = [](auto&) {};
        // This is the session row that every transcript segment and earlier answer refers to by
        // the id 'live'.
        if (auto r = run("INSERT INTO interview_sessions (id, mode, started_at_ms, active_ms, status)"
                         " VALUES ('live', 'live', 1700000000000, 0, 'active')",
                         noop);
            !r)
          return r;
        // Segment i spans i * 5000 to i * 5000 + 4500 ms, so segment 719 ends at 3 599 500 ms,
        // just under an hour. Odd segments are microphone and even ones systemAudio.
        for (int i = 0; i < kSegments; ++i) {
          auto r =
              run("INSERT INTO transcript_segments (id, session_id, source, start_ms, end_ms, text, confidence,"
                  " no_speech_prob, corrected, created_at_ms) VALUES (?1, 'live', ?2, ?3, ?4, ?5, 0.9, 0.02, 0, ?6)",
                  [&](auto& s) {
                    s.bind(1, new_id()).bind(2, i % 2 ? "microphone" : "systemAudio");
                    s.bind(3, std::int64_t(i) * 5000).bind(4, std::int64_t(i) * 5000 + 4500);
                    s.bind(5, sentence(i)).bind(6, std::int64_t(i));
                  });
          if (!r) return r;
        }
        for (int i = 0; i < kEarlierAnswers; ++i) {
          // Each earlier answer uses three consecutive sentences, stored as JSON text, with
          // created_at_ms equal to its index.
          Json answer{{"answer", sentence(i) + " " + sentence(i + 1) + " " + sentence(i + 2)},
                      {"keyPoints", {sentence(i)}},
                      {"followUps", Json::array()}};
          auto r =
              run("INSERT INTO live_answers (id, session_id, question, answer_json, created_at_ms)"
                  " VALUES (?1, 'live', ?2, ?3, ?4)",
                  [&](auto& s) { s.bind(1, new_id()).bind(2, sentence(i)).bind(3, answer.dump()).bind(4, i); });
          if (!r) return r;
        }
        for (int i = 0; i < kFacts; ++i) {
          auto r = run("INSERT INTO candidate_facts (id, kind, text, created_at_ms) VALUES (?1, 'experience', ?2, ?3)",
                       [&](auto& s) { s.bind(1, new_id()).bind(2, sentence(i)).bind(3, std::int64_t(i)); });
          if (!r) return r;
        }
        // 50 documents of 40 chunks give 2000 chunks. Each document's own text is empty. Each
        // chunk joins six consecutive sentences and takes its position from 0 to 39.
        for (int d = 0; d < kDocs; ++d) {
          std::string doc = new_id();
          auto r =
              run("INSERT INTO knowledge_docs (id, title, source, text, created_at_ms) VALUES (?1, ?2, 'note', '', 0)",
                  [&](auto& s) { s.bind(1, doc).bind(2, "Notes " + std::to_string(d)); });
          if (!r) return r;
          for (int c = 0; c < kChunksPerDoc; ++c) {
            std::string text;
            for (int k = 0; k < 6; ++k) text += sentence(d * kChunksPerDoc + c + k) + " ";
            auto chunk = run("INSERT INTO knowledge_chunks (id, doc_id, position, text) VALUES (?1, ?2, ?3, ?4)",
                             [&](auto& s) { s.bind(1, new_id()).bind(2, doc).bind(3, std::int64_t(c)).bind(4, text); });
            if (!chunk) return chunk;
          }
        }
        return {};
      });
    });
    // Throwing here fails the static construction in interview(), so no benchmark runs on a
    // partial database.
    if (!filled) throw std::runtime_error(filled.error().message());
  }

  bench::BenchDatabase file_;  // first: removed last, with the settings file beside it
  std::unique_ptr<settings::SettingsStore> settings_;
  commands::EventEmitter events_;
  httplib::Server server_;
  int port_ = 0;
  std::thread listener_;
};

// A single instance is built on first use and shared by every benchmark in this file.
Interview& interview() {
  static Interview instance;
  return instance;
}

void LiveAnswer_ReadTranscript(benchmark::State& state) {
  auto& db = interview().db();
  for (auto _ : state) benchmark::DoNotOptimize(storage::get_transcript(db, "live"));
}
BENCHMARK(LiveAnswer_ReadTranscript)->Unit(benchmark::kMicrosecond);

void LiveAnswer_ReadEarlierAnswers(benchmark::State& state) {
  auto& db = interview().db();
  for (auto _ : state) benchmark::DoNotOptimize(storage::get_live_answers(db, "live"));
}
BENCHMARK(LiveAnswer_ReadEarlierAnswers)->Unit(benchmark::kMicrosecond);

void LiveAnswer_Conversation(benchmark::State& state) {
  auto& db = interview().db();
  // The transcript and earlier answers are read once, outside the loop, so only the conversation
  // building is timed.
  auto transcript = *storage::get_transcript(db, "live");
  auto answers = *storage::get_live_answers(db, "live");
  for (auto _ : state)
    benchmark::DoNotOptimize(copilot::build_conversation(copilot::conversation_lines(transcript), answers));
}
BENCHMARK(LiveAnswer_Conversation)->Unit(benchmark::kMicrosecond);

void LiveAnswer_GatherContext(benchmark::State& state) {
  auto& db = interview().db();
  for (auto _ : state) benchmark::DoNotOptimize(prep::gather_answer_context(db, kQuestion));
}
BENCHMARK(LiveAnswer_GatherContext)->Unit(benchmark::kMicrosecond);

void LiveAnswer_BuildBody(benchmark::State& state) {
  auto& db = interview().db();
  auto transcript = *storage::get_transcript(db, "live");
  auto answers = *storage::get_live_answers(db, "live");
  auto conversation = copilot::build_conversation(copilot::conversation_lines(transcript), answers);
  auto settings = interview().settings().snapshot();
  // Eight copies of a three-sentence text are passed as the knowledge snippets.
  std::vector<std::string> knowledge(8, sentence(3) + " " + sentence(4) + " " + sentence(5));
  // The job carries a 5000-character description, so the body includes a long job text.
  prep::Job job{.id = "j",
                .title = "Staff Engineer",
                .company = "Initech",
                .description = std::string(5000, 'd'),
                .updated_at_ms = 0};
  // dump is inside the loop, so serialising the body to text is part of the measured cost.
  for (auto _ : state)
    benchmark::DoNotOptimize(copilot::answer_request_body(kQuestion, conversation, settings, job, knowledge).dump());
}
BENCHMARK(LiveAnswer_BuildBody)->Unit(benchmark::kMicrosecond);

void LiveAnswer_EmitEvents(benchmark::State& state) {
  auto& events = interview().events();
  storage::LiveAnswer stored{.id = new_id(),
                             .session_id = "live",
                             .question = kQuestion,
                             .answer = Json{{"answer", sentence(1) + sentence(2)}, {"keyPoints", {"a", "b"}}},
                             .created_at_ms = 1};
  // Each iteration sends a pending event and then a done event. The listener serialises each one.
  for (auto _ : state) {
    events.emit("copilot-answer", copilot::pending_event("card", kQuestion, std::nullopt, std::nullopt));
    events.emit("copilot-answer", copilot::done_event("card", stored));
  }
}
BENCHMARK(LiveAnswer_EmitEvents)->Unit(benchmark::kMicrosecond);

// The service call alone, with the same body: the part of the whole that is not the app's.
void LiveAnswer_ServiceCall(benchmark::State& state) {
  auto& db = interview().db();
  auto conversation = copilot::build_conversation(copilot::conversation_lines(*storage::get_transcript(db, "live")),
                                                  *storage::get_live_answers(db, "live"));
  // This body omits the job and the knowledge snippets.
  Json body =
      copilot::answer_request_body(kQuestion, conversation, interview().settings().snapshot(), std::nullopt, {});
  // The client reads the base URL from the same settings, so it posts to the loopback server.
  auto client = api::ApiClient::from_settings(interview().settings());
  for (auto _ : state) {
    auto reply = client.post<copilot::AiResponse>("/api/live/answer", "bench-token", body);
    if (!reply) state.SkipWithError(reply.error().message().c_str());
  }
}
// Real time is used because each call is spent waiting on the server thread and the socket, which
// the benchmark thread's CPU time would miss.
BENCHMARK(LiveAnswer_ServiceCall)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Typed question to stored, announced answer. The stored answer is removed between runs so the
// session keeps its 40 earlier answers.
void LiveAnswer_Whole(benchmark::State& state) {
  copilot::LiveAnswers answers(interview().deps());
  auto& db = interview().db();
  for (auto _ : state) {
    // After a failure the loop stops, since no stored id would exist to delete.
    auto stored = answers.answer(kQuestion, std::nullopt);
    if (!stored) {
      state.SkipWithError(stored.error().message().c_str());
      break;
    }
    // Timing is paused for the delete, so only the answer itself is measured.
    state.PauseTiming();
    (void)db.with_db([&](storage::Connection& c) {
      // Deleting the new row by its id leaves the session at 40 earlier answers for the next
      // iteration.
      auto stmt = c.prepare("DELETE FROM live_answers WHERE id = ?1");
      if (stmt) (void)stmt->bind(1, stored->id).run();
      return 0;
    });
    state.ResumeTiming();
  }
}
BENCHMARK(LiveAnswer_Whole)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
