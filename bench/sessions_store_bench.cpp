// The history page's two big reads on a well-used database: the session list over 200 sessions
// holding 100 000 segments, and one 10 000-segment transcript. Each is measured as the command
// builds its reply (query, records, JSON) and compared with a reference on the same file: the
// session list with the usual join-and-group count, the transcript with the bare query alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_database.h"
#include "core/ids.h"
#include "storage/database.h"
#include "session/sessions_store.h"

namespace {

using namespace orvane;

constexpr int kSessions = 200;
constexpr int kSegments = 100'000;
constexpr int kLongTranscript = 10'000;  // segments of session "s0"; the rest share the others

// A database file in a folder of its own, filled once and removed at exit.
class FilledDatabase {
 public:
  FilledDatabase() {
    auto filled = file_.db().with_db([](storage::Connection& c) {
      return c.transaction([](storage::Connection& tx) -> Status {
        auto session = tx.prepare(
            "INSERT INTO interview_sessions (id, mode, started_at_ms, ended_at_ms, active_ms, status)"
            " VALUES (?1, 'live', ?2, ?3, 3600000, 'ended')");
        auto segment = tx.prepare(
            "INSERT INTO transcript_segments (id, session_id, source, start_ms, end_ms, text, confidence,"
            " no_speech_prob, corrected, created_at_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0.9, 0.02, 0, ?7)");
        if (!session || !segment) return std::unexpected(!session ? session.error() : segment.error());
        for (int s = 0; s < kSessions; ++s) {
          session->reset();
          session->bind(1, "s" + std::to_string(s)).bind(2, 1'700'000'000'000 + s * 86'400'000LL);
          session->bind(3, 1'700'003'600'000 + s * 86'400'000LL);
          if (auto ran = session->run(); !ran) return ran;
        }
        for (int i = 0; i < kSegments; ++i) {
          const int owner = i < kLongTranscript ? 0 : 1 + i % (kSessions - 1);
          const std::int64_t start = std::int64_t(i) * 3000;
          segment->reset();
          segment->bind(1, new_id()).bind(2, "s" + std::to_string(owner)).bind(3, i % 3 ? "systemAudio" : "microphone");
          segment->bind(4, start).bind(5, start + 2800);
          segment->bind(6,
                        "Could you walk me through how you would design a rate limiter for an API with "
                        "several regions, segment " +
                            std::to_string(i) + "?");
          segment->bind(7, 1'700'000'000'000 + start);
          if (auto ran = segment->run(); !ran) return ran;
        }
        return {};
      });
    });
    if (!filled) throw std::runtime_error(filled.error().message());
  }

  storage::Database& db() { return file_.db(); }

 private:
  bench::BenchDatabase file_;
};

storage::Database& filled() {
  static FilledDatabase database;
  return database.db();
}

void list_sessions(benchmark::State& state) {
  auto& db = filled();
  for (auto _ : state) {
    auto sessions = storage::list_sessions(db);
    if (!sessions || sessions->size() != kSessions) state.SkipWithError("list_sessions failed");
    benchmark::DoNotOptimize(storage::to_json(*sessions));
  }
}
BENCHMARK(list_sessions)->Name("sessions/list_sessions")->Unit(benchmark::kMillisecond);

// The same list counted with a join and GROUP BY instead of one correlated count per session.
void list_sessions_reference(benchmark::State& state) {
  auto& db = filled();
  for (auto _ : state) {
    auto sessions = db.with_db([](storage::Connection& c) -> Result<std::vector<storage::SessionSummary>> {
      auto stmt = c.prepare(
          "SELECT s.id, s.mode, s.started_at_ms, s.ended_at_ms, s.active_ms, s.status, COUNT(t.id)"
          " FROM interview_sessions s LEFT JOIN transcript_segments t ON t.session_id = s.id"
          " GROUP BY s.id ORDER BY s.started_at_ms DESC LIMIT ?1");
      if (!stmt) return std::unexpected(stmt.error());
      stmt->bind(1, storage::kSessionListLimit);
      std::vector<storage::SessionSummary> out;
      while (stmt->step().value_or(false))
        out.push_back(
            {{stmt->text(0), stmt->text(1), stmt->int64(2), stmt->optional_int64(3), stmt->int64(4), stmt->text(5)},
             stmt->int64(6)});
      return out;
    });
    if (!sessions || sessions->size() != kSessions) state.SkipWithError("reference list failed");
    benchmark::DoNotOptimize(storage::to_json(*sessions));
  }
}
BENCHMARK(list_sessions_reference)->Name("sessions/list_sessions_reference")->Unit(benchmark::kMillisecond);

void get_transcript(benchmark::State& state) {
  auto& db = filled();
  for (auto _ : state) {
    auto segments = storage::get_transcript(db, "s0");
    if (!segments || segments->size() != kLongTranscript) state.SkipWithError("get_transcript failed");
    benchmark::DoNotOptimize(storage::to_json(*segments));
  }
}
BENCHMARK(get_transcript)->Name("sessions/get_transcript")->Unit(benchmark::kMillisecond);

// The floor: the same query stepped with its columns read, no records or JSON built.
void get_transcript_reference(benchmark::State& state) {
  auto& db = filled();
  for (auto _ : state) {
    auto rows = db.with_db([](storage::Connection& c) -> std::int64_t {
      auto stmt = c.prepare(
          "SELECT id, session_id, source, start_ms, end_ms, text, confidence, corrected FROM transcript_segments"
          " WHERE session_id = ?1 ORDER BY start_ms, created_at_ms, rowid");
      if (!stmt) return -1;
      stmt->bind(1, "s0");
      std::int64_t count = 0;
      while (stmt->step().value_or(false)) {
        benchmark::DoNotOptimize(stmt->text(0).size() + stmt->text(5).size() + stmt->int64(3));
        ++count;
      }
      return count;
    });
    if (rows != kLongTranscript) state.SkipWithError("reference transcript failed");
  }
}
BENCHMARK(get_transcript_reference)->Name("sessions/get_transcript_reference")->Unit(benchmark::kMillisecond);

}  // namespace
