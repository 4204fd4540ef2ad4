// Reading documents as the pages' imports do: read_document_text of a 100-page PDF and of a
// 300-page Word package, both written by the benchmark, against the command-line tools on the same
// files in the same run: pdftotext for the PDF, a plain "unzip -p" of the main part for the package.
// The tools run as child processes, so each benchmark here sets its own time: the CPU time the work
// took (ours: this thread's; a tool's: its process's, start-up included), which a busy machine
// disturbs far less than the wall clock. Compare the Time column. The files live in a folder of
// their own, removed at exit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ids.h"
#include "prep/documents/document_reader.h"
#include "support/document_fixtures.h"

extern char** environ;

namespace {

using namespace orvane;

constexpr int kPdfPages = 100;
constexpr int kDocxPages = 300;
constexpr int kLinesPerPage = 45;

std::string sample_line(int page, int line) {
  return "Page " + std::to_string(page) + ", line " + std::to_string(line) +
         ": delivered a streaming pipeline in C++ that cut latency by 40% for 2 million users.";
}

class SampleDocuments {
 public:
  SampleDocuments() : folder_(std::filesystem::temp_directory_path() / ("orvane-bench-" + new_id())) {
    std::filesystem::create_directories(folder_);
    std::vector<std::vector<std::string>> pages(kPdfPages);
    for (int p = 0; p < kPdfPages; ++p) {
      for (int l = 0; l < kLinesPerPage; ++l) pages[p].push_back(sample_line(p, l));
    }
    test::write_pdf(pdf(), pages);

    std::string body;
    for (int p = 0; p < kDocxPages; ++p) {
      for (int l = 0; l < kLinesPerPage; ++l) {
        body += "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>" +
                sample_line(p, l) + "</w:t></w:r><w:r><w:tab/><w:t xml:space=\"preserve\"> &amp; more</w:t></w:r></w:p>";
      }
      body += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    }
    test::write_docx(docx(), body);
  }
  ~SampleDocuments() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::filesystem::path pdf() const { return folder_ / "hundred-pages.pdf"; }
  std::filesystem::path docx() const { return folder_ / "three-hundred-pages.docx"; }

 private:
  std::filesystem::path folder_;
};

const SampleDocuments& samples() {
  static SampleDocuments documents;
  return documents;
}

double thread_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// CPU time of the child processes that have ended and been waited for.
double children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs a program with its standard output thrown away; true when it exits with 0.
bool run_quietly(std::vector<std::string> args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void read_document(benchmark::State& state, const std::filesystem::path& path) {
  for (auto _ : state) {
    const auto start = thread_cpu_seconds();
    auto text = prep::read_document_text(path);
    state.SetIterationTime(thread_cpu_seconds() - start);
    if (!text) {
      state.SkipWithError(text.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(text->data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

void run_tool(benchmark::State& state, const std::vector<std::string>& command, const std::filesystem::path& path) {
  for (auto _ : state) {
    const auto start = children_cpu_seconds();
    const bool ran = run_quietly(command);
    state.SetIterationTime(children_cpu_seconds() - start);
    if (!ran) {
      state.SkipWithError(("could not run " + command[0]).c_str());
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

void BM_ReadDocumentPdf100Pages(benchmark::State& state) { read_document(state, samples().pdf()); }
void BM_ReadDocumentPdf100Pages_pdftotext(benchmark::State& state) {
  run_tool(state, {"pdftotext", "-enc", "UTF-8", samples().pdf().string(), "-"}, samples().pdf());
}
void BM_ReadDocumentDocx300Pages(benchmark::State& state) { read_document(state, samples().docx()); }
void BM_ReadDocumentDocx300Pages_unzip(benchmark::State& state) {
  run_tool(state, {"unzip", "-p", samples().docx().string(), "word/document.xml"}, samples().docx());
}

BENCHMARK(BM_ReadDocumentPdf100Pages)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ReadDocumentPdf100Pages_pdftotext)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ReadDocumentDocx300Pages)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ReadDocumentDocx300Pages_unzip)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
