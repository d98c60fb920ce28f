// The sizes run in rounds, each round the same 100,000 components of work at
// every size (a hundred bills of 1,000, ten of 10,000, one of 100,000) in an
// order that turns from round to round, and the figure is the median of the
// rounds' ratios. A round takes a fraction of a second, so that a slow spell
// of a shared machine falls on every size of it rather than on one size's
// repetitions, seconds away from the others'.
#include "bench/bom_scaling_figure.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bench/sap_packets.h"

namespace bench {

namespace {

constexpr std::size_t kLargest = 100000;
constexpr std::size_t kSizes[] = {1000, 10000, kLargest};
constexpr std::size_t kSizeCount = std::size(kSizes);

class BomRounds {
 public:
  explicit BomRounds(testing_support::LoadedLibrary& lib) : lib_(lib), packet_(67072) {
    lines_.reserve(kLargest);
    for (std::size_t i = 0; i < kLargest; ++i) lines_.push_back(BomLine(i));
  }

  // Seconds per component over kLargest / n bills of n components. Emptying
  // the list before each bill is not timed.
  double PerComponent(std::size_t n) {
    double seconds = 0;
    for (std::size_t bill = 0; bill < kLargest / n; ++bill) {
      lib_.ClearBOMInput();
      const double start = Now();
      lib_.SetBOMMaterial("M-ASSEMBLY-0001;K1");
      for (std::size_t i = 0; i < n; ++i)
        if (lib_.AddBOMComponent(lines_[i].c_str()) != 0)
          throw BenchFailure("AddBOMComponent refused \"" + lines_[i] + "\"");
      lib_.BOM_GetResponsePackage(packet_.data());
      seconds += Now() - start;
      if (std::strncmp(packet_.data(), "<?xml", 5) != 0) throw BenchFailure("the preview gave no request");
    }
    lib_.ClearBOMInput();
    return seconds / static_cast<double>(kLargest);
  }

 private:
  testing_support::LoadedLibrary& lib_;
  std::vector<std::string> lines_;
  std::vector<char> packet_;
};

}  // namespace

void RunBomScalingFigure(Environment& env, Report& report) {
  BomRounds rounds(*env.lib);
  for (std::size_t n : kSizes) rounds.PerComponent(n);  // warm-up: code, heap and the lines' pages

  const int count = env.options.quick ? 15 : 31;
  std::vector<double> perComponent[kSizeCount], ratios;
  for (int r = 0; r < count; ++r) {
    double seconds[kSizeCount] = {};
    for (std::size_t k = 0; k < kSizeCount; ++k) {
      const std::size_t s = (static_cast<std::size_t>(r) + k) % kSizeCount;
      seconds[s] = rounds.PerComponent(kSizes[s]);
    }
    for (std::size_t s = 0; s < kSizeCount; ++s) perComponent[s].push_back(seconds[s]);
    ratios.push_back(seconds[kSizeCount - 1] / seconds[0]);
  }

  const double ratio = Median(ratios);
  report.Add({"3a", "bill of material: time per component, 100,000 / 1,000", NearGoal(ratio), "<= 1.30",
              AtMost(ratio, 1.30),
              "median of " + std::to_string(count) + " rounds (ratios " + MedianAndRange(ratios, 1, 2) +
                  "); AddBOMComponent lines + BOM_GetResponsePackage, us per component: " +
                  MedianAndRange(perComponent[0], 1e6, 2) + " at 1,000, " + MedianAndRange(perComponent[1], 1e6, 2) +
                  " at 10,000, " + MedianAndRange(perComponent[2], 1e6, 2) + " at 100,000"});
}

}  // namespace bench
