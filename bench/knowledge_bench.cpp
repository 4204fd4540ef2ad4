// The answer context on a well-used profile: 10 000 knowledge chunks and 1 000 facts, searched for
// one question at a time as the live copilot does, with p50 and p99 per question over a rotation
// of questions. The reference runs the two searches as plain joins ranked over every matching row
// with its text, from a ready-made query; ours ranks on the index alone and then reads only the
// rows it keeps. Also chunking of a 200 000-character document.
//
// The texts follow English-like word frequencies, so the common words of a question match
// thousands of chunks: every match is ranked by BM25 before the best few are kept.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "bench_database.h"
#include "core/ids.h"
#include "prep/knowledge/answer_context.h"
#include "prep/knowledge/chunking.h"
#include "prep/knowledge/knowledge_store.h"
#include "prep/resume/match_query.h"
#include "quiet_stdout.h"
#include "storage/database.h"

namespace {

using namespace orvane;
using bench::QuietStdout;

constexpr int kChunks = 10'000;
constexpr int kFacts = 1'000;
constexpr int kQuestions = 64;

// Text with English-like word frequencies (Zipf: the word of rank r has weight 1/(r+1)): function
// words first, then interview vocabulary, then made-up words. The most common content word is about
// 0.2% of all words, so it is found in about one chunk in six.
class Vocabulary {
 public:
  explicit Vocabulary(unsigned seed) : rng_(seed) {
    const char* function_words[] = {
        "the",   "of",   "and",   "to",  "a",     "in",   "is",    "it",   "that",  "for",   "was",  "on",
        "are",   "with", "as",    "at",  "be",    "this", "have",  "from", "or",    "by",    "not",  "but",
        "what",  "all",  "were",  "we",  "when",  "your", "can",   "said", "there", "use",   "an",   "each",
        "which", "she",  "do",    "how", "their", "if",   "will",  "up",   "other", "about", "out",  "many",
        "then",  "them", "these", "so",  "some",  "her",  "would", "make", "like",  "him",   "into", "time"};
    for (const char* w : function_words) words_.emplace_back(w);
    const char* interview[] = {"team",    "project",  "database", "migration", "service",  "design",     "customer",
                               "latency", "cluster",  "release",  "testing",   "python",   "kubernetes", "api",
                               "budget",  "deadline", "conflict", "mentoring", "incident", "roadmap"};
    for (const char* w : interview) words_.emplace_back(w);
    content_from_ = std::size(function_words);
    const char* syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "ti", "vo", "ze", "pa", "qu", "do"};
    for (int i = 0; words_.size() < 20'000; ++i) {
      std::string w;
      for (int n = i; w.size() < 6 || n > 0; n /= 12) w += syllables[n % 12];
      words_.push_back(w);
    }
    std::vector<double> weights;
    for (std::size_t i = 0; i < words_.size(); ++i) weights.push_back(1.0 / static_cast<double>(i + 1));
    pick_ = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
  }

  const std::string& word() { return words_[pick_(rng_)]; }

  // About `chars` characters of sentences.
  std::string text(std::size_t chars) {
    std::string out;
    while (out.size() < chars) {
      for (int i = 0; i < 12; ++i) out += word() + " ";
      out.back() = '.';
      out += ' ';
    }
    return out;
  }

  // A question naming three of the 300 most common content words.
  std::string question() {
    std::uniform_int_distribution<std::size_t> common(content_from_, content_from_ + 299);
    return "Tell me about a time you handled " + words_[common(rng_)] + " and " + words_[common(rng_)] + " with " +
           words_[common(rng_)] + "?";
  }

 private:
  std::mt19937 rng_;
  std::vector<std::string> words_;
  std::size_t content_from_ = 0;
  std::discrete_distribution<std::size_t> pick_;
};

class KnowledgeDatabase {
 public:
  KnowledgeDatabase() {
    QuietStdout quiet;  // adding a document logs it
    Vocabulary words(7);
    // 100 documents of 100 paragraphs of about 600 characters: one chunk per paragraph.
    for (int doc = 0; doc < kChunks / 100; ++doc) {
      std::string text;
      for (int p = 0; p < 100; ++p) text += words.text(600) + "\n\n";
      auto added = prep::add_knowledge(file_.db(), "Document " + std::to_string(doc), "note", text);
      if (!added) throw std::runtime_error(added.error().message());
      chunks_ += added->chunks;
    }
    auto filled = file_.db().with_db([&](storage::Connection& c) {
      return c.transaction([&](storage::Connection& tx) -> Status {
        auto insert =
            tx.prepare("INSERT INTO candidate_facts (id, kind, text, created_at_ms) VALUES (?1, 'other', ?2, 0)");
        if (!insert) return std::unexpected(insert.error());
        for (int i = 0; i < kFacts; ++i) {
          insert->reset();
          if (auto ran = insert->bind(1, new_id()).bind(2, words.text(120)).run(); !ran) return ran;
        }
        return {};
      });
    });
    if (!filled) throw std::runtime_error(filled.error().message());
    for (int i = 0; i < kQuestions; ++i) questions_.push_back(words.question());
  }

  storage::Database& db() { return file_.db(); }
  const std::vector<std::string>& questions() const { return questions_; }
  std::int64_t chunks() const { return chunks_; }

 private:
  bench::BenchDatabase file_;
  std::vector<std::string> questions_;
  std::int64_t chunks_ = 0;
};

KnowledgeDatabase& filled() {
  static KnowledgeDatabase database;
  return database;
}

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs `one(question)` for each iteration over the question rotation and reports p50 and p99 in
// milliseconds next to the library's mean: of wall time, and of this thread's CPU time (the search
// runs on it), which a busy machine disturbs less.
template <class F>
void with_percentiles(benchmark::State& state, F&& one) {
  auto& data = filled();
  std::vector<double> wall, cpu;
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& question = data.questions()[next++ % data.questions().size()];
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = thread_cpu_ms();
    if (!one(data.db(), question)) {
      state.SkipWithError("search failed");
      return;
    }
    cpu.push_back(thread_cpu_ms() - cpu_start);
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  auto at = [](std::vector<double>& ms, double q) {
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
  };
  state.counters["p50_ms"] = at(wall, 0.50);
  state.counters["p99_ms"] = at(wall, 0.99);
  state.counters["cpu_p50_ms"] = at(cpu, 0.50);
  state.counters["cpu_p99_ms"] = at(cpu, 0.99);
  state.counters["chunks"] = static_cast<double>(data.chunks());
}

void gather_answer_context(benchmark::State& state) {
  with_percentiles(state, [](storage::Database& db, const std::string& question) {
    auto context = prep::gather_answer_context(db, question);
    benchmark::DoNotOptimize(context);
    return context.has_value();
  });
}
BENCHMARK(gather_answer_context)->Name("knowledge/gather_answer_context")->Unit(benchmark::kMillisecond);

// The two searches as plain joins, from a ready-made query text.
void gather_answer_context_reference(benchmark::State& state) {
  std::vector<std::string> queries;
  for (const auto& q : filled().questions()) queries.push_back(prep::build_match_query(q).value_or("\"team\""));
  std::size_t next = 0;
  with_percentiles(state, [&](storage::Database& db, const std::string&) {
    const auto& query = queries[next++ % queries.size()];
    return db.with_db([&](storage::Connection& c) {
      std::size_t rows = 0;
      for (const char* sql :
           {"SELECT f.text FROM candidate_facts_fts JOIN candidate_facts f ON f.rowid = candidate_facts_fts.rowid"
            " WHERE candidate_facts_fts MATCH ?1 ORDER BY bm25(candidate_facts_fts) LIMIT 4",
            "SELECT k.text FROM knowledge_chunks_fts JOIN knowledge_chunks k ON k.rowid = knowledge_chunks_fts.rowid"
            " WHERE knowledge_chunks_fts MATCH ?1 ORDER BY bm25(knowledge_chunks_fts) LIMIT 5"}) {
        auto stmt = c.prepare(sql);
        if (!stmt) return false;
        stmt->bind(1, query);
        while (stmt->step().value_or(false)) rows += stmt->text(0).size();
      }
      benchmark::DoNotOptimize(rows);
      return true;
    });
  });
}
BENCHMARK(gather_answer_context_reference)
    ->Name("knowledge/gather_answer_context_reference")
    ->Unit(benchmark::kMillisecond);

void chunk_text(benchmark::State& state) {
  Vocabulary words(11);
  std::string text;
  while (text.size() < 200'000) text += words.text(300 + text.size() % 900) + (text.size() % 3 ? "\n\n" : "\n");
  text.resize(200'000);
  for (auto _ : state) benchmark::DoNotOptimize(prep::chunk_text(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 200'000);
}
BENCHMARK(chunk_text)->Name("knowledge/chunk_text_200k")->Unit(benchmark::kMillisecond);

}  // namespace
