// In-process benchmarks through the loaded library's exports. Each runs a
// few repetitions; the figures use the median seconds per iteration, and
// Google Benchmark's table shows the medians.
#include "bench/inprocess_figures.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>

#include "bench/sap_packets.h"

namespace bench {

namespace {

using Lib = testing_support::LoadedLibrary;

constexpr std::size_t kBatch = 1000;  // lines per iteration where the list must be emptied now and then

// Keeps the seconds per iteration of every repetition; shows only medians.
class CapturingReporter : public benchmark::ConsoleReporter {
 public:
  CapturingReporter() : ConsoleReporter(OO_Tabular) {}

  // Google Benchmark passes both the single repetitions and their aggregates through here. The
  // repetitions feed `seconds_`, while the table gets the median aggregate, any failed run, and
  // runs made without repetitions, which have no median to show.
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& r : runs) {
      // The accumulated time is the total in seconds over all iterations, whatever unit the table
      // uses: 0.3 s over 1,000,000 iterations stores 3e-7. The key is the bare function name,
      // without the suffixes for minimum time or real time, so it matches the name given at
      // registration.
      if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
        seconds_[r.run_name.function_name].push_back(r.real_accumulated_time / static_cast<double>(r.iterations));
      if (r.error_occurred || (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") ||
          r.repetitions <= 1)
        shown.push_back(r);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  // A missing name throws rather than giving 0, which the caller would divide by. A
  // --benchmark_filter that leaves out one of the four benchmarks ends here too.
  double SecondsPerIteration(const std::string& name) const {
    auto it = seconds_.find(name);
    if (it == seconds_.end() || it->second.empty())
      throw BenchFailure("the in-process benchmark " + name + " did not run (or failed)");
    return Median(it->second);
  }

 private:
  std::map<std::string, std::vector<double>> seconds_;
};

// Only registers; the lambdas run later, from RunSpecifiedBenchmarks. They therefore hold their
// own copy of `bomLine`, while `lib` is held by reference and must outlive the run.
void RegisterAll(Lib& lib, const Options& options) {
  const std::string bomLine = BomLine(0);
  std::vector<benchmark::internal::Benchmark*> all;

  all.push_back(benchmark::RegisterBenchmark("input/AddMaterial", [&lib](benchmark::State& state) {
    const char* line = kMaterialLine;
    for (auto _ : state) benchmark::DoNotOptimize(lib.AddMaterial(line));
    // The return code is checked once after the loop, so that the test adds nothing to the timed
    // calls.
    if (lib.AddMaterial(line) != 0) state.SkipWithError("AddMaterial refused the line");
    state.SetItemsProcessed(state.iterations());
    lib.ClearMaterialInput();
  }));
  all.push_back(benchmark::RegisterBenchmark("floor/material_line", [](benchmark::State& state) {
    static char copy[67072];
    const char* line = kMaterialLine;
    for (auto _ : state) {
      // Hiding the pointer from the optimizer forces strlen to run again in every iteration; the
      // two calls after the copy keep the memcpy from being dropped as unused.
      benchmark::DoNotOptimize(line);
      const std::size_t n = std::strlen(line);
      std::memcpy(copy, line, n + 1);
      benchmark::DoNotOptimize(copy);
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
  }));
  all.push_back(benchmark::RegisterBenchmark("input/AddBOMComponent", [&lib, bomLine](benchmark::State& state) {
    const char* line = bomLine.c_str();
    lib.ClearBOMInput();
    // The list grows by 1,000 lines per iteration and is emptied with the clock stopped. Pausing
    // the timer has a cost of its own, which the batch spreads over its lines; emptying after each
    // line would swamp the call being measured.
    for (auto _ : state) {
      for (std::size_t i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(lib.AddBOMComponent(line));
      state.PauseTiming();
      lib.ClearBOMInput();
      state.ResumeTiming();
    }
    if (lib.AddBOMComponent(line) != 0) state.SkipWithError("AddBOMComponent refused the line");
    lib.ClearBOMInput();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kBatch));
  }));
  all.push_back(benchmark::RegisterBenchmark("floor/bom_line", [bomLine](benchmark::State& state) {
    static char copy[67072];
    const char* line = bomLine.c_str();
    for (auto _ : state) {
      // Nothing needs emptying here, but the same batch size lets both sides be divided by the
      // same number of lines.
      for (std::size_t i = 0; i < kBatch; ++i) {
        benchmark::DoNotOptimize(line);
        const std::size_t n = std::strlen(line);
        std::memcpy(copy, line, n + 1);
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
      }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kBatch));
  }));

  // Five repetitions in either mode, in random order (see main), so that a
  // slow spell of a shared machine does not make a median.
  for (benchmark::internal::Benchmark* b : all)
    b->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(options.quick ? 0.05 : 0.3)->Repetitions(5);
}

}  // namespace

// The order is fixed: registration first, then Initialize, which takes the --benchmark_* options
// out of `argc` and `argv`, then the run. The figures can be read only after the run has filled
// the reporter.
void RunInProcessFigures(Environment& env, Report& report, int* argc, char** argv) {
  RegisterAll(*env.lib, env.options);
  benchmark::Initialize(argc, argv);
  CapturingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const struct {
    const char* id;
    const char* call;
    const char* floor;
    double perCallLines;  // lines per iteration
  } inputs[] = {{"5a", "input/AddMaterial", "floor/material_line", 1},
                {"5b", "input/AddBOMComponent", "floor/bom_line", static_cast<double>(kBatch)}};
  for (const auto& in : inputs) {
    // Turns an iteration into one line: 250 us for a batch of 1,000 AddBOMComponent calls is 250
    // ns a line.
    const double call = reporter.SecondsPerIteration(in.call) / in.perCallLines;
    const double floor = reporter.SecondsPerIteration(in.floor) / in.perCallLines;
    // `in.call + 6` skips the prefix "input/". The ratio of lines per second is the inverse ratio
    // of the times, hence floor / call: 200 ns for the call against 20 ns for the copy gives
    // 0.1000, a tenth of the copy's speed.
    report.Add({in.id, std::string(in.call + 6) + " of a full line: lines/s / strlen+copy lines/s",
                Fixed(floor / call, 4), "none", Figure::Verdict::Info,
                Fixed(1 / call, 0) + " lines/s (" + Fixed(call * 1e9, 0) + " ns a line) against " +
                    Fixed(1 / floor, 0) + " lines/s for strlen + copy (" + Fixed(floor * 1e9, 1) + " ns)"});
  }
}

}  // namespace bench
