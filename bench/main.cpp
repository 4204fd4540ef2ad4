// orvane-bench: runs every benchmark, then compares each "{name}_reference" with "{name}" from the
// same run and prints how many times faster ours is (reference CPU time / our CPU time).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <map>
#include <string>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      cpu_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    const std::string suffix = "_reference";
    for (const auto& [name, reference] : cpu_) {
      auto at = name.find(suffix);
      if (at == std::string::npos) continue;
      std::string ours = name.substr(0, at) + name.substr(at + suffix.size());
      auto it = cpu_.find(ours);
      if (it == cpu_.end() || it->second <= 0) continue;
      fmt::print("ratio {} vs {}: {:.2f}x (reference CPU time / ours)\n", ours, name, reference / it->second);
    }
  }

 private:
  std::map<std::string, double> cpu_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
