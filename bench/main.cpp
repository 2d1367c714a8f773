// The benchmarks' entry point: Google Benchmark's table, then each benchmark beside
// its floor (registered under the same name plus "/floor"), as ratios of this run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions the median stands for the name; without, the one run does.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      Seconds& s = seconds_[run.run_name.function_name];
      if (median || !s.fromMedian)
        s.value = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      s.fromMedian = s.fromMedian || median;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::string suffix = "/floor";
    bool any = false;
    for (const auto& [name, floor] : seconds_) {
      if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        continue;
      const auto measured = seconds_.find(name.substr(0, name.size() - suffix.size()));
      if (measured == seconds_.end() || floor.value <= 0) continue;
      if (!any) std::printf("\nBeside the floor (real time per iteration, this run):\n");
      any = true;
      std::printf("  %-34s %10.1f us  floor %10.1f us  %5.2fx\n", measured->first.c_str(), measured->second.value * 1e6,
                  floor.value * 1e6, measured->second.value / floor.value);
    }
    std::fflush(stdout);
  }

 private:
  struct Seconds {
    double value = 0;
    bool fromMedian = false;
  };
  std::map<std::string, Seconds> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
