// The benchmark's report: one line per figure with its value, its goal and
// whether it holds, plus the timing helpers the figures are measured with.
// A BenchFailure means the benchmark itself could not run (as opposed to a
// goal being missed).
#pragma once

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

class BenchFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Figure {
  enum class Verdict { Holds, Misses, Info };
  std::string id;      // "1", "2a", ...
  std::string what;    // what the ratio compares
  std::string value;   // the measured figure, as printed
  std::string goal;    // "<= 1.20", or "none" for a figure shown for information
  Verdict verdict = Verdict::Info;
  std::string detail;  // the raw numbers behind the figure
};

class Report {
 public:
  void Add(Figure figure) { figures_.push_back(std::move(figure)); }
  void Print(std::FILE* out) const;
  std::size_t Misses() const;

 private:
  std::vector<Figure> figures_;
};

// Holds when `value` <= `limit` (or >= for AtLeast).
Figure::Verdict AtMost(double value, double limit);
Figure::Verdict AtLeast(double value, double limit);

std::string Fixed(double value, int decimals);
// A ratio that lies near its goal, to three places, so that one just beside
// the goal never prints as the goal itself.
inline std::string NearGoal(double ratio) { return Fixed(ratio, 3); }

double Median(std::vector<double> values);

// "median (min-max)" of `values` times `scale`, for the detail lines.
std::string MedianAndRange(const std::vector<double>& values, double scale, int decimals);

inline double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace bench
