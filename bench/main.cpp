// orvane-bench: runs every benchmark, then compares each "{name}_reference" with "{name}" from the
// same run and prints how many times faster ours is (reference CPU time / our CPU time).
//
// The library's own output flags work as usual (--benchmark_format, --benchmark_out,
// --benchmark_out_format): results go through the display reporter those flags choose, and the
// ratio lines follow once it has finished. With a machine-readable display format the ratio lines
// go to standard error, so standard output stays one valid document.
#include <benchmark/benchmark.h>

#include <charconv>
#include <iostream>
#include <map>
#include <string>

namespace {

// Forwards everything to the display reporter and remembers each run's CPU time for the ratios.
// Runs on the thread that calls RunSpecifiedBenchmarks; takes no locks.
class RatioReporter final : public benchmark::BenchmarkReporter {
 public:
  explicit RatioReporter(benchmark::BenchmarkReporter& display) : display_(display) {}

  bool ReportContext(const Context& context) override { return display_.ReportContext(context); }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      cpu_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    display_.ReportRuns(runs);
  }

  void Finalize() override {
    display_.Finalize();
    const bool console = dynamic_cast<benchmark::ConsoleReporter*>(&display_) != nullptr;
    PrintRatios(console ? display_.GetOutputStream() : display_.GetErrorStream());
  }

 private:
  void PrintRatios(std::ostream& out) const {
    const std::string suffix = "_reference";
    for (const auto& [name, reference] : cpu_) {
      auto at = name.find(suffix);
      if (at == std::string::npos) continue;
      std::string ours = name.substr(0, at) + name.substr(at + suffix.size());
      auto it = cpu_.find(ours);
      if (it == cpu_.end() || it->second <= 0) continue;
      char ratio[32];
      auto [end, ec] = std::to_chars(ratio, ratio + sizeof ratio, reference / it->second, std::chars_format::fixed, 2);
      if (ec != std::errc{}) continue;
      out << "ratio " << ours << " vs " << name << ": " << std::string_view(ratio, end)
          << "x (reference CPU time / ours)\n";
    }
    out.flush();
  }

  benchmark::BenchmarkReporter& display_;
  std::map<std::string, double> cpu_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The library owns the reporter it creates from --benchmark_format; it is never freed.
  RatioReporter reporter(*benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
