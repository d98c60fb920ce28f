// Printing the figures, in the order of their numbers, and the small
// statistics behind them (medians and ranges).
#include "bench/figures.h"

#include <algorithm>

namespace bench {

namespace {

const char* VerdictText(Figure::Verdict v) {
  switch (v) {
    case Figure::Verdict::Holds: return "holds";
    case Figure::Verdict::Misses: return "MISSES";
    case Figure::Verdict::Info: return "(info)";
  }
  return "";
}

}  // namespace

// Sorts a copy, so the report itself keeps its order. Ids compare as text, which puts "3a" before
// "5a" but would put "10" before "2a"; figures with equal ids stay in the order they were added.
void Report::Print(std::FILE* out) const {
  std::vector<Figure> sorted = figures_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Figure& a, const Figure& b) { return a.id < b.id; });
  std::fprintf(out, "\n== figures (each a ratio measured side by side in this run)\n");
  for (const Figure& f : sorted) {
    std::fprintf(out, "[%-2s] %-64s %8s   goal %-8s %s\n", f.id.c_str(), f.what.c_str(), f.value.c_str(),
                 f.goal.c_str(), VerdictText(f.verdict));
    if (!f.detail.empty()) std::fprintf(out, "       %s\n", f.detail.c_str());
  }
  // Figures shown for information are left out of the total: five figures, two of them Info and
  // one missed, print "1 of 3".
  std::fprintf(out, "== %zu of %zu figures with a goal miss it\n", Misses(),
               static_cast<std::size_t>(std::count_if(figures_.begin(), figures_.end(), [](const Figure& f) {
                 return f.verdict != Figure::Verdict::Info;
               })));
}

std::size_t Report::Misses() const {
  return static_cast<std::size_t>(std::count_if(figures_.begin(), figures_.end(),
                                                [](const Figure& f) { return f.verdict == Figure::Verdict::Misses; }));
}

// The limit itself still holds, and a NaN misses because the comparison is false. Callers pass the
// unrounded value, so the verdict does not depend on the printed digits.
Figure::Verdict AtMost(double value, double limit) {
  return value <= limit ? Figure::Verdict::Holds : Figure::Verdict::Misses;
}

Figure::Verdict AtLeast(double value, double limit) {
  return value >= limit ? Figure::Verdict::Holds : Figure::Verdict::Misses;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Takes its argument by value because it sorts it. An even count averages the two middle values:
// 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5. An empty list gives 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Scaling happens after the statistics: 0.001, 0.003 and 0.002 with scale 1000 and one decimal
// give "2.0 (1.0-3.0)". An empty list gives "-", so it cannot be mistaken for a measured zero.
std::string MedianAndRange(const std::vector<double>& values, double scale, int decimals) {
  if (values.empty()) return "-";
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return Fixed(Median(values) * scale, decimals) + " (" + Fixed(*low * scale, decimals) + "-" +
         Fixed(*high * scale, decimals) + ")";
}

}  // namespace bench
