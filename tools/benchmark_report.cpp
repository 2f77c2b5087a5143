/*
 * Builds the benchmark report from the contenders' results and prints it to stdout. Each Result
 * keeps its run times in run order, and the median, fastest and slowest times are worked out from
 * them whenever they are needed. printReport prints the inputs, then the table of results, then
 * the ratios of every row in kPairings, then a verdict line for each speed, size and memory goal.
 * find looks a contender up by name for each pairing, so the names in kPairings and in the results
 * must match exactly.
 */
#include "benchmark_report.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// One of our levels against one competitor, with the goal it must reach.
struct Pairing {
  std::string_view ours;
  std::string_view theirs;
  double minSpeedup;                   // their time / ours, at least
  std::optional<double> maxSizeRatio;  // our size / theirs, at most
};

// Each row is one goal pair. A minimum speedup of 1.0 reads as "no slower than", and a size ratio
// of 1.0 as "no larger than" with no allowance. The last row sets only a speed goal, so
// printPairingGoals prints one line for it.
constexpr Pairing kPairings[] = {
    {"CMP1", kZipFast, 2.0, 1.0},
    {"CMP6", kZipBest, 12.0, 1.0},
    {"CMP9", kSevenZipUltra, 4.0, 1.0},
    {"CMP9", kZipBest, 1.0, std::nullopt},
};

constexpr double kMiB = 1024.0 * 1024.0;

// Searches the results in order by name. Every name in kPairings must have a Result, or the report
// stops with a logic_error naming the missing contender.
const Result& find(const std::vector<Result>& results, std::string_view name) {
  const auto found = std::find_if(results.begin(), results.end(), [name](const Result& r) { return r.name == name; });
  if (found == results.end()) throw std::logic_error("no result for " + std::string(name));
  return *found;
}

// Above 1 when ours is faster: their median of 6 s over our 3 s gives 2.0.
double speedup(const Result& ours, const Result& theirs) {
  return theirs.medianSeconds() / ours.medianSeconds();
}

// Below 1 when our package is smaller: 990 bytes against 1000 gives 0.99.
double sizeRatio(const Result& ours, const Result& theirs) {
  return static_cast<double>(ours.packageBytes) / static_cast<double>(theirs.packageBytes);
}

const char* verdict(bool met) {
  return met ? "MET" : "NOT MET";
}

std::string pairingName(const Pairing& pairing) {
  return std::string(pairing.ours) + " vs " + std::string(pairing.theirs);
}

void printInputs(const ReportFacts& facts) {
  std::printf("Inputs: map %.1f MiB (gzip -9 makes it %.1f %% of that), screenshot %.0f KiB, arena script %ju bytes\n",
              static_cast<double>(std::filesystem::file_size(facts.inputs.map)) / kMiB, facts.gzipShare * 100,
              static_cast<double>(std::filesystem::file_size(facts.inputs.screenshot)) / 1024,
              std::filesystem::file_size(facts.inputs.arena));
  std::printf(
      "Each time is the median of %d run%s taken in turns, with the fastest and the slowest;"
      " each peak memory the largest.\n\n",
      facts.runs, facts.runs == 1 ? "" : "s");
}

void printResults(const std::vector<Result>& results) {
  std::printf("%-20s %10s %18s %16s %14s\n", "", "median", "fastest-slowest", "package bytes", "peak memory");
  for (const Result& result : results) {
    char range[64];
    std::snprintf(range, sizeof range, "%.2f-%.2f s", result.fastestSeconds(), result.slowestSeconds());
    // The name is a string_view with no terminating null, so its length goes in through %.*s.
    std::printf("%-20.*s %8.2f s %18s %16ju %10.1f MiB\n", static_cast<int>(result.name.size()), result.name.data(),
                result.medianSeconds(), range, result.packageBytes, static_cast<double>(result.peakKiB) / 1024);
  }
}

void printRatios(const std::vector<Result>& results) {
  std::printf("\n%-30s %18s %18s\n", "", "their time / ours", "our size / theirs");
  for (const Pairing& pairing : kPairings) {
    const Result& ours = find(results, pairing.ours);
    const Result& theirs = find(results, pairing.theirs);
    std::printf("%-30s %18.2f %18.4f\n", pairingName(pairing).c_str(), speedup(ours, theirs), sizeRatio(ours, theirs));
  }
}

void printGoal(const std::string& goal, const std::string& figure, bool met) {
  std::printf("%-64s %10s  %s\n", goal.c_str(), figure.c_str(), verdict(met));
}

std::string formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void printPairingGoals(const Pairing& pairing, const std::vector<Result>& results) {
  const Result& ours = find(results, pairing.ours);
  const Result& theirs = find(results, pairing.theirs);
  const std::string who = std::string(pairing.ours) + ' ';
  const std::string them = std::string(pairing.theirs);
  const double faster = speedup(ours, theirs);
  // %g drops trailing zeros, so a goal of 12.0 reads "at least 12x faster than". A speedup exactly
  // equal to the goal counts as met.
  printGoal(who + (pairing.minSpeedup == 1.0 ? "no slower than " + them
                                             : formatted("at least %gx faster than ", pairing.minSpeedup) + them),
            formatted("%.2fx", faster), faster >= pairing.minSpeedup);
  // Pairings without a size limit stop after the speed goal.
  if (!pairing.maxSizeRatio) return;
  const double size = sizeRatio(ours, theirs);
  // This is the share above 1 that the size may reach: 1.0 gives 0 and no suffix, and 1.05 would
  // give " + 5.0 %".
  const double allowance = *pairing.maxSizeRatio - 1;
  printGoal(who + "no larger than " + them + (allowance > 0 ? formatted(" + %.1f %%", allowance * 100) : ""),
            formatted("%.4f", size), size <= *pairing.maxSizeRatio);
}

// Twice the largest input plus 64 MiB: room for the input and its
// compressed copy, and for the program itself.
void printMemoryGoals(const std::vector<Result>& results, const ReportFacts& facts) {
  // A largest input of 36 MiB gives 2 × 36 + 64 = 136 MiB.
  const double limitMiB = 2 * static_cast<double>(facts.inputs.largestBytes()) / kMiB + 64;
  for (const Result& result : results) {
    // Only our builds have a memory goal; the competitors' peaks appear only in the table.
    if (!result.ours) continue;
    const double peakMiB = static_cast<double>(result.peakKiB) / 1024;
    printGoal(std::string(result.name) +
                  " peak memory at most 2 x largest input + 64 MiB = " + formatted("%.1f MiB", limitMiB),
              formatted("%.1f MiB", peakMiB), peakMiB <= limitMiB);
  }
}

}  // namespace

double Result::medianSeconds() const {
  if (seconds.empty()) throw std::logic_error("no runs of " + std::string(name));
  // Sorts a copy so that seconds stays in run order: {3, 1, 2} gives 2, and {4, 1, 3, 2} gives the
  // mean of the two middle values, 2.5.
  std::vector<double> sorted = seconds;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t middle = sorted.size() / 2;
  return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double Result::fastestSeconds() const {
  return *std::min_element(seconds.begin(), seconds.end());
}

double Result::slowestSeconds() const {
  return *std::max_element(seconds.begin(), seconds.end());
}

void printReport(const std::vector<Result>& results, const ReportFacts& facts) {
  // The sections print in a fixed order: inputs, table, ratios, then the goals of every pairing
  // followed by the memory goals.
  printInputs(facts);
  printResults(results);
  printRatios(results);
  std::printf("\nGoals\n");
  for (const Pairing& pairing : kPairings) printPairingGoals(pairing, results);
  printMemoryGoals(results, facts);
}
