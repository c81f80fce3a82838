#pragma once
// The console reporter of Google Benchmark that also keeps each benchmark's
// real time per iteration, so a program can print ratios of two benchmarks
// measured side by side in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace qzbench {

class RealTimeRecorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The real time of a benchmark by name; 0 when it did not run.
  double operator[](const std::string& name) const {
    const auto found = times_.find(name);
    return found == times_.end() ? 0.0 : found->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace qzbench
